#pragma once
// What tamsel-pack check says about a packed executable beyond the client's own steps: members
// the client cannot read, and why the client would not start.
#include <string>
#include <vector>

#include "config/CSkinPackage.h"
#include "tools/pack/SkinCheck.h"

namespace pack {

// One line per member of the listing: name, size, compression method and compressed size, and
// for a method the client cannot read, that it cannot.
std::vector<std::string> DescribeMembers(config::CSkinPackage& package);

// Why the client stops at `result`, in words (the member's compression method where that is
// the cause).
std::string WhyNotStarting(const config::PackageResult& result, config::CSkinPackage& package);

// The skin rules over the package's members, each problem named by its member (config/...).
std::vector<Problem> CheckPackedSkin(config::CSkinPackage& package);

}  // namespace pack
