#pragma once

class ServiceModel;
class StandInServer;

// The user and social requests of the model: user information, profile counters, similar users,
// the address and upgrade checks, comments, messages with access applications, and fans.
class ModelUserRoutes
{
public:
    static void install(ServiceModel &model, StandInServer &server);
};
