#include "UnknowConsumer.h"

UnknowConsumer::UnknowConsumer(QObject *parent)
    : FileConsumer(parent)
{
}

UnknowConsumer::~UnknowConsumer() = default;
