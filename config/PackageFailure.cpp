/*
 * Maps each package failure to the message constant shown for it, with null meaning that nothing
 * is to be shown.
 */
#include "config/PackageFailure.h"

#include "res/Texts.h"

namespace config {

const char* FailureText(PackageFailure failure) {
  switch (failure) {
    case PackageFailure::MappingFailed: return res::kCreateMapFileFail;
    case PackageFailure::NothingAppended: return res::kNoPackageAppended;
    case PackageFailure::NotAnArchive: return res::kOpenZipFailed;
    case PackageFailure::IniMissing: return res::kReadIniFailed;
    case PackageFailure::IniRejected: return res::kLoadIniFailed;
    case PackageFailure::ImageMissing: return res::kReadImageFailed;
    case PackageFailure::None:
    case PackageFailure::OpenFailed:
    case PackageFailure::NoLinks:
    case PackageFailure::ImageUndecodable:
    case PackageFailure::AlreadyOpen: return nullptr;
  }
  // Reached only by a value outside the enumeration; with no default label, a compiler can warn
  // when a new enumerator lacks a case.
  return nullptr;
}

}  // namespace config
