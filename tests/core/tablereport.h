#pragma once
// Small reports for the table tests: a header the document accepts, followed
// by the body lines a test gives, written as CR LF text and loaded.
#include "vexmorreport.h"
#include "testtemp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tablereport {

inline std::vector<std::string> Header(const std::string& owner)
{
    std::string title = owner.empty() ? "FULL Report for Vexmor Galaxy" : owner + " Report for Vexmor Galaxy";
    return {title + " Turn 12 Mon Mar 05 12:00:00 2001", "Vexmor version 2.1",
            "Size: 800 Planets: 20 Players: 3"};
}

// owner empty: a full report. The header takes the first three lines.
inline void Load(quendril::TVexmorReport& report, const std::string& owner,
                 const std::vector<std::string>& body)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::string path = quendril::test::ProcessTempDir().string() + "/tables_" + std::to_string(::getpid()) + "_" + name + ".rep";
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : Header(owner))
            out << line << "\r\n";
        for (const std::string& line : body)
            out << line << "\r\n";
    }
    ASSERT_TRUE(report.LoadReport(path));
    std::remove(path.c_str());
}

} // namespace tablereport
