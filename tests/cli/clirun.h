#pragma once

// RunCli as a script sees it: the status and both streams, and the JSON object it printed.

#include "cli/cli.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace clitest {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline Outcome run(const std::vector<std::string> &args) {
    std::ostringstream out, err;
    Outcome r;
    r.status = cli::RunCli(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The object on stdout; a text that is not one JSON object fails the test.
inline QJsonObject jsonOf(const Outcome &r) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    EXPECT_TRUE(doc.isObject()) << r.out;
    return doc.object();
}

// Runs a command that must succeed and reads its JSON.
inline QJsonObject json(const std::vector<std::string> &args) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, cli::kExitOk) << r.err;
    return jsonOf(r);
}

} // namespace clitest
