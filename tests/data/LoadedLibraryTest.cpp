/*
 * Opens a shared library by name, binds its functions into plain function pointers and checks what
 * is reported when either step fails. The tests read the outcome from the library object through
 * Ok and Error once the binds are done. LoadApi builds on this: a callback fills a struct of
 * function pointers, and a second call for the same struct hands back the first result.
 */
#include "data/LoadedLibrary.h"

#include <gtest/gtest.h>

namespace gemglide {
namespace {

// The maths library is there wherever the program runs.
constexpr const char* kPresent = "libm.so.6";

TEST(LoadedLibraryTest, BindsTheFunctionsOfALibraryOpenedByName) {
  LoadedLibrary library(kPresent);
  double (*cosine)(double) = nullptr;
  library.Bind(cosine, "cos");
  ASSERT_TRUE(library.Ok()) << library.Error();
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(LoadedLibraryTest, AMissingLibraryOrFunctionIsNamedInTheError) {
  struct Case {
    const char* library;
    const char* symbol;
    const char* named;  // what the error must name
  };
  const Case cases[] = {
      {"libgemglide-no-such-library.so.0", "cos", "libgemglide-no-such-library.so.0"},
      {kPresent, "gemglide_no_such_function", "gemglide_no_such_function"},
  };
  // Bind is called even when the library did not open. In the first row the pointer must then stay
  // null and the error must still name the library, not "cos".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    LoadedLibrary library(c.library);
    double (*function)(double) = nullptr;
    library.Bind(function, c.symbol);
    EXPECT_FALSE(library.Ok());
    EXPECT_EQ(function, nullptr);
    EXPECT_NE(library.Error().find(c.named), std::string::npos) << library.Error();
  }
}

TEST(LoadedLibraryTest, TheFirstMissingFunctionStaysTheOneNamed) {
  LoadedLibrary library(kPresent);
  double (*first)(double) = nullptr;
  double (*found)(double) = nullptr;
  double (*second)(double) = nullptr;
  library.Bind(first, "gemglide_first_missing");
  // A bind that fails does not stop the ones after it: "sin" is still found, while the error keeps
  // the first name.
  library.Bind(found, "sin");
  library.Bind(second, "gemglide_second_missing");
  EXPECT_NE(found, nullptr);
  EXPECT_NE(library.Error().find("gemglide_first_missing"), std::string::npos) << library.Error();
  EXPECT_EQ(library.Error().find("gemglide_second_missing"), std::string::npos) << library.Error();
}

struct Maths {
  double (*cosine)(double) = nullptr;
};
// A type of its own, so that the refusal below cannot be answered with the Maths already bound.
struct MathsThatFailToStart {
  double (*cosine)(double) = nullptr;
};

TEST(LoadedLibraryTest, AnApiIsBoundOnceAndItsOwnSetUpCanRefuseIt) {
  int binds = 0;
  const auto bind = [&binds](LoadedLibrary& library, Maths& api) {
    ++binds;
    library.Bind(api.cosine, "cos");
    return true;
  };
  std::string why;
  const Maths* first = LoadApi<Maths>(kPresent, bind, &why);
  const Maths* again = LoadApi<Maths>(kPresent, bind, &why);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_EQ(first, again);
  EXPECT_EQ(binds, 1);
  EXPECT_DOUBLE_EQ(first->cosine(0.0), 1.0);

  // Binding "cos" succeeds here, so the null result comes from the callback returning false.
  const auto refuse = [](LoadedLibrary& library, MathsThatFailToStart& api) {
    library.Bind(api.cosine, "cos");
    return false;
  };
  EXPECT_EQ(LoadApi<MathsThatFailToStart>(kPresent, refuse, &why), nullptr);
  EXPECT_NE(why.find("could not start"), std::string::npos) << why;
}

}  // namespace
}  // namespace gemglide
