#pragma once

#include "StandInServer.h"

#include <QString>

class ServiceModel;

// The topic requests of the model: properties and lists, creation, editing and deletion, the
// category file, collaborator and access status changes, following, followers and collaborators,
// e-mail invitations and shares (recorded, never sent). Only a topic's owner reads its access answer.
class ModelTopicRoutes
{
public:
    static void install(ServiceModel &model, StandInServer &server);
    // Reads the categories of the fixture file beside the model's ("topics.json") when there is one.
    // Expects the model's mutex held.
    static void seed(ServiceModel &model, const QString &path);

    // "folder/mkdir" with topic=true and "file/commit" with topic_rm=true; the mutex held.
    static StandInReply makeTopic(ServiceModel &model, const RecordedRequest &request, const QString &viewer);
    static StandInReply deleteTopic(ServiceModel &model, const RecordedRequest &request, const QString &viewer);
};
