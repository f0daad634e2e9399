#pragma once

#include "ZorvObserver.h"

#include <QList>
#include <memory>
#include <optional>

struct Comment;

// Receives the pages of a QMCommentDataManager.
class QPCommentDataDelegate : public virtual ZorvObserver
{
public:
    // hasNew: more pages follow; the comments new to the list, or none.
    virtual void commentDataGetCommentListRet(qint32 retCode, bool hasNew,
                                              const std::optional<QList<std::shared_ptr<Comment>>> &commentList,
                                              void *userData, quint32 mode) {}
};
