#pragma once

#include "StandInServer.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <memory>

// A test's own data folder and settings, with every service endpoint pointing at an in-process
// stand-in service on a free loopback port.
struct ServiceFixture {
    TestEnv env;
    StandInServer server;

    ServiceFixture()
    {
        server.start(0);
        env.pointServiceAt(server.port());
    }
    QString url(const QString &path) const { return server.baseUrl() + path; }
};
