#pragma once

// The windows of a run, created as the start-up creates them, over a registry file of the test's
// own and a fake clock (so that the main window's hold passes at once).

#include "platform/application.h"
#include "settings/store/settings.h"
#include "shell/startup.h"
#include "tests/support/guifixture.h"

#include <gtest/gtest.h>

#include <memory>

class StartedWindows : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::errors().clear();
        settings::resetSettingsForTests();
        settings::LoadSettings();
        static int argc = 1;
        static char name[] = "zelmar";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<platform::Application>(argc, argv, QStringLiteral("zelmar"));
        shell::createForms(*m_app);
    }

    void TearDown() override {
        m_app.reset();
        shell::forgetForms();
        EXPECT_TRUE(testsupport::errors().empty()) << testsupport::errors().front();
    }

    testsupport::TempRegistry m_registry;
    testsupport::FakeClock m_clock{0, 1};
    std::unique_ptr<platform::Application> m_app;
};
