// Precompiled once for every test binary (they reuse it).
#pragma once

#include "WidgetsPch.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
