// Loading a shared library at run time through the system's loader: a library that is there, one
// that is not, a function it has and one it lacks.
#include "host/linux/shared_library.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zv::host {
namespace {

TEST(SharedLibrary, FindsTheFunctionsOfALoadedLibrary) {
    SharedLibrary library;
    std::string why;
    ASSERT_TRUE(library.load("libm.so.6", why)) << why;
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(library.find(cosine, "cos"));
    EXPECT_EQ(cosine(0.0), 1.0);
    int (*missing)() = nullptr;
    EXPECT_FALSE(library.find(missing, "zv_no_such_function"));
    EXPECT_EQ(missing, nullptr);
}

TEST(SharedLibrary, AMissingLibraryIsNamedInTheReason) {
    SharedLibrary library;
    std::string why;
    EXPECT_FALSE(library.load("libzv-no-such-library.so.1", why));
    EXPECT_NE(why.find("libzv-no-such-library.so.1"), std::string::npos) << why;
}

// Before a load, or after a failed one, nothing is found, not even what the process itself holds.
TEST(SharedLibrary, NothingIsFoundWithoutALoadedLibrary) {
    SharedLibrary library;
    void (*process_id)() = nullptr;
    EXPECT_FALSE(library.find(process_id, "getpid"));
    std::string why;
    ASSERT_FALSE(library.load("libzv-no-such-library.so.1", why));
    EXPECT_FALSE(library.find(process_id, "getpid"));
}

} // namespace
} // namespace zv::host
