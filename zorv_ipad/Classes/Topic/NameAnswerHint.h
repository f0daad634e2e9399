#pragma once

#include <QString>
#include <QVariant>

// The hints of the service's answers to a create or rename of a topic or folder: 0 success, 502 the
// name holds forbidden words (the service's words after the text), a clash, 13 the service's own
// message, anything else the failure.
struct NameAnswerTexts {
    QString success;         // "主题创建成功"
    QString forbiddenFormat; // "主题名中包含非法字符:%@"
    qint32 clashCode = 3;    // 3 for a create, 103 for a modify or rename
    QString clash;           // "对不起，已有相同主题名"
    QString failure;         // "主题创建失败"
    double forbiddenSeconds = 1.5;
};

// Shows the hint for the code (1.5 s, the forbidden-words hint as told); whether the code is 0.
bool showNameAnswerHint(qint32 code, const QVariant &message, const NameAnswerTexts &texts);
