/*
 * Builds one theme record, or null from an empty dictionary.
 */
#include "Theme.h"

#include "AnswerValue.h"

using namespace AnswerValue;

std::shared_ptr<Theme> Theme::createThemeFromDictionary(const QVariantMap &theme)
{
    if (theme.isEmpty())
        return nullptr;
    auto r = std::make_shared<Theme>();
    // The name comes from the key "type", not from one called "name".
    r->mName = string(theme, QStringLiteral("type"));
    r->mCode = string(theme, QStringLiteral("code"));
    r->mTitle = string(theme, QStringLiteral("title"));
    return r;
}
