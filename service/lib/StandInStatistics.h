#pragma once

class StandInServer;

// The statistics endpoints ("/stats/UPV" under the default layout): every report is recorded by the
// server and answered with {"rtn": 0}.
void installStatisticsRoutes(StandInServer &server);
