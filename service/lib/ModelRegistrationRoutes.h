#pragma once

class ServiceModel;
class StandInServer;

// The account service of the model: account and password availability, SMS codes (recorded and
// logged in place of being sent), image codes with their "VERIFY_KEY" cookie, and registration by
// e-mail address or mobile number. A registered account signs in through AccountModel at once.
class ModelRegistrationRoutes
{
public:
    // Codes of the answers.
    static constexpr int kBadRequest = 1;          // a value missing
    static constexpr int kAccountTaken = 1001;     // availability
    static constexpr int kAccountInvalid = 1002;
    static constexpr int kPasswordWeak = 2001;
    static constexpr int kSmsFailed = 3001;
    static constexpr int kSmsBadNumber = 3002;
    static constexpr int kRegAccountInvalid = 4001; // registration
    static constexpr int kRegAccountTaken = 4002;
    static constexpr int kRegPasswordWeak = 4003;
    static constexpr int kRegNicknameRefused = 4005;
    static constexpr int kRegImageCodeWrong = 4006;
    static constexpr int kRegSmsCodeInvalid = 4007;
    static constexpr int kRegSmsCodeWrong = 4008;
    static constexpr unsigned long long kNewAccountStorage = 2147483648ULL;
    static constexpr int kImageCodeKeep = 1000; // image codes kept at most

    static void install(ServiceModel &model, StandInServer &server);
};
