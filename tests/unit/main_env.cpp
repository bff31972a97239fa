// main_env.cpp - starts the virtual PC, headless, before any test runs.
#include "platform/pc.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

class machine_env : public ::testing::Environment {
  public:
    void SetUp() override
    {
        setenv("ZEP_VIDEO", "headless", 1);
        // Each test binary gets a home of its own.
        static std::string home;
        char tmpl[] = "/tmp/zep-unit.XXXXXX";
        if (!getenv("ZEP_HOME") && mkdtemp(tmpl)) {
            home = tmpl;
            setenv("ZEP_HOME", home.c_str(), 1);
        }
        pc_start(0, nullptr);
        pc_keep_running();
    }
};

const auto *env_registered = ::testing::AddGlobalTestEnvironment(new machine_env);

} // namespace
