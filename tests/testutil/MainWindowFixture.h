#pragma once

// The main window of one edition (the test's parameter) without a database:
// its menus and buttons by the edition's policy, an empty session and a
// settings file of its own.

#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "testutil/WidgetApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace shelltest {

class EditionWindowTest : public ::testing::TestWithParam<core::Edition> {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        policy = std::make_unique<edition::Policy>(GetParam());
        settings = std::make_unique<shell::Settings>(dir.filePath(QStringLiteral("konfiguracija.ini")));
        window = std::make_unique<shell::TGlavnaF>(*policy, session, *settings);
    }

    QTemporaryDir dir;
    shell::Session session;
    std::unique_ptr<edition::Policy> policy;
    std::unique_ptr<shell::Settings> settings;
    std::unique_ptr<shell::TGlavnaF> window;
};

} // namespace shelltest
