#pragma once

#include "FileConsumer.h"

// The viewer of files without a viewer of their own.
class UnknowConsumer : public FileConsumer
{
    Q_OBJECT
public:
    explicit UnknowConsumer(QObject *parent = nullptr);
    ~UnknowConsumer() override;
};
