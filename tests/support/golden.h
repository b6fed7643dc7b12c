#pragma once
// Comparison of a test's text output with a file kept in the tree.
#include <gtest/gtest.h>

#include <string>

// The folder of the tests' data files in the source tree.
std::string TestDataPath(const std::string& relative);

// Whether `actual` equals the golden file at `path`. With
// MURMEL_UPDATE_GOLDEN=1 in the environment the file is written instead
// (and the test says so). On a difference the message shows the first
// differing lines with some lines around them, and the whole actual text is
// written into the build folder, beside the file's name with ".actual", for
// a full diff.
::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& path);
