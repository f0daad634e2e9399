#pragma once

// A list entry standing for files the service withheld: from display (NO) or from publication (YES).
struct IlegalFileItem {
    bool myIlegalFile = false;
};
