#pragma once

class ServiceModel;
class StandInServer;

// The file requests of the model: listings, nodes, details, counts, likes, description, upload
// registration and the upload itself, folders, deletion, copy, move, rename, save, the app
// answers, and the file bytes and thumbnails the listings point at.
class ModelFileRoutes
{
public:
    static void install(ServiceModel &model, StandInServer &server);
};
