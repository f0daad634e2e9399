#pragma once

class ServiceModel;
class StandInServer;

// The feed requests of the model: the news feed (XML) and its count, the user feed, the picture
// walls and the topic-tile pages.
class ModelFeedRoutes
{
public:
    static void install(ServiceModel &model, StandInServer &server);
};
