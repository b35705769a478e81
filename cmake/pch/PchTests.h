// The window headers, GoogleTest and QtTest, which every test file includes.
#include "PchGui.h"

#include <gtest/gtest.h>

#include <QTest>
