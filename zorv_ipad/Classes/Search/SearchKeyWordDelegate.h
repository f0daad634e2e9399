#pragma once

#include <QString>

// Hears the keyword typed into a search field.
class SearchKeyWordDelegate
{
public:
    virtual ~SearchKeyWordDelegate() = default;
    // The keyword, never empty.
    virtual void getSearchResult(const QString &keyword) = 0;
};
