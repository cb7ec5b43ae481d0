#pragma once
// The configuration compiled into a host: config/app.json, with config/test.json laid over it
// in the test host. The values live in one generated source file per host
// (build_info_<variant>.cpp), so changing them recompiles that file alone.

namespace mirevo::build_info {

extern const char* const kIdentifier;
extern const char* const kProductName;
extern const char* const kVersion;
extern const char* const kScheme;
extern const char* const kProblemSearchBase;
extern const char* const kLeetcodeSite;
extern const char* const kLeetcodeGraphql;
extern const bool kTestBuild;

}  // namespace mirevo::build_info
