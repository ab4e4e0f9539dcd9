#pragma once
// The private MariaDB server of the test run (started by scripts/test, found through the
// VZ_TEST_DB_SOCKET / VZ_TEST_DB_PORT variables; root without password on loopback).
// Each test executable works in databases of its own name, so executables can run in parallel.
#include "app/app_context.h"
#include "app/config.h"
#include "data/database.h"
#include "support/recording_dialogs.h"

#include <QString>

namespace vz::test {

struct TestServer {
    static QString socket();
    static QString port();
    static QString sourceDir(); // the repository
    static QString buildDir(); // where the program and its runtime files are built
    // Drops and creates the database with the shipped schema.
    static void recreateDatabase(const QString &name);
    static void dropDatabase(const QString &name);
    static ConnectionSettings settings(const QString &database);
    // Runs a statement as the server's administrator (e.g. KILL, SET GLOBAL).
    static void adminExec(const QString &sql);
};

// A fresh database, an open connection to it, recording dialogs and the context screens take.
// Config.programDir is the build directory (templates and runtime files beside the program).
struct TestEnv {
    explicit TestEnv(const QString &databaseName);
    ~TestEnv();
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    // Empties every table and puts back the gut-processing counter row; clears the dialogs.
    void reset();

    QString dbName;
    Config config;
    Database db;
    RecordingDialogs dialogs;
    AppContext ctx{config, db, dialogs}; // call ctx.applyConfig() after changing config
};

} // namespace vz::test
