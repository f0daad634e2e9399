#pragma once

class ServiceModel;
class StandInServer;
class UploadRoutes;

// The file requests of the model: listings, nodes, details, counts, likes, description, folders,
// deletion, copy, move, rename, save, the app answers, and the file bytes and thumbnails the
// listings point at; with installUploads, the upload registration.
class ModelFileRoutes
{
public:
    static void install(ServiceModel &model, StandInServer &server);
    // Upload registration through the upload host (installed and listening), whose stored bodies
    // become files of the model.
    static void installUploads(ServiceModel &model, StandInServer &server, UploadRoutes &uploads);
};
