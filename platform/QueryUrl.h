#pragma once
// The signing text and the query string of a platform query.
#include <string>
#include <string_view>

#include "config/SkinConfig.h"
#include "platform/PlatformAnswer.h"

namespace platform {

// platform + gkey + skey + the type's digit + "#" + the signing key, nothing in between. `skey`
// is the run's server key; the two-argument form signs with the configured one.
std::string SigningText(const config::SkinConfig& config, std::string_view skey, QueryType type);
std::string SigningText(const config::SkinConfig& config, QueryType type);

// A query-string value: bytes that are safe in a URL query value stand as they are; every
// other byte (space, & # % + = ? ;, controls, non-ASCII, ...) becomes %XX. A value made of safe
// bytes only is therefore sent byte for byte.
std::string EncodeQueryValue(std::string_view value);

// urlplatform?platform=..&gkey=..&skey=..&type=T&sign=.. with the values encoded as above.
std::string QueryUrl(const config::SkinConfig& config, std::string_view skey, QueryType type, std::string_view sign);

}  // namespace platform
