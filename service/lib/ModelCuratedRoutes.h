#pragma once

class ServiceModel;
class StandInServer;

// The curated pages and the newcomer guide: the static client content under "/static/ipad/best/"
// (menus, category topic lists, hot words, everybody-likes menu and walls, the guide's categories),
// the discovery files under "/discovery/js/" (themes and labels with their topic lists), topic
// search under "/search/s", the onboarding tasks and the feedback form. What the files list is
// described by "static/curated.json" beside the model fixture; the topics they name are the model's.
class ModelCuratedRoutes
{
public:
    static constexpr int kTilePageSize = 20;   // topic tiles of a category, a guide list
    static constexpr int kDiscoveryPageSize = 10; // themes, labels and their topic lists
    // Longest feedback fields the service takes (UTF-16 units, as the client cuts them).
    static constexpr int kSuggestionLimit = 256;
    static constexpr int kContentLimit = 512;
    static constexpr int kContactLimit = 30;

    static void install(ServiceModel &model, StandInServer &server);
};
