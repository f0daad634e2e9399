#pragma once

// The service's answer codes and states that have a meaning of their own, used by the client and by the
// stand-in alike (header only: the stand-in does not link the client).
namespace ZorvServiceCode {
inline constexpr int SessionError = 11;    // no valid session: sign in again
inline constexpr int NameRefused = 13;     // a name the service refuses, with its message
inline constexpr int SaveRefused = 400;    // a file the service will not take
inline constexpr int SensitiveWords = 502; // a name or text with forbidden words
} // namespace ZorvServiceCode

// A topic's access status ("dirStatus").
namespace ZorvTopicAccess {
inline constexpr int Public = 1;
inline constexpr int Private = 2;
inline constexpr int OnApplication = 3;      // open once an application is approved
inline constexpr int OnQuestion = 4;         // open after answering the topic's question
inline constexpr int OnApplicationGrant = 5; // open once an application is approved (granted kind)
inline constexpr int Curated = 100;
} // namespace ZorvTopicAccess

// The viewer's follow status on a topic ("viewerFollowStatus", "follow_status").
namespace ZorvFollowStatus {
inline constexpr int None = 0;
inline constexpr int Owner = 1;
inline constexpr int Follower = 11;
inline constexpr int Viewer = 21;       // may view only
inline constexpr int Collaborator = 22;
} // namespace ZorvFollowStatus

// Kinds of news-feed entries ("type" of a "feed" element) and of user-feed items ("type" of an item).
namespace ZorvFeedKind {
inline constexpr int FollowStatusChanged = 101; // news feed
inline constexpr int NewFile = 201;             // news feed: a new file; user feed: a file uploaded or saved
inline constexpr int NewFollower = 301;         // news feed: a new follower; user feed: a topic followed
inline constexpr int Invitation = 401;          // news feed
inline constexpr int UserFollowed = 501;        // user feed
inline constexpr int FileLiked = 601;           // user feed
} // namespace ZorvFeedKind
