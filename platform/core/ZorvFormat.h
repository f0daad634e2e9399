#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>

// Formats with the literal format strings of the client ("%@", "%d", "%llu", "%.1f", "%02x", "%%"...).
// "%@" takes the argument's own text; numeric conversions take the argument as the matching C type.
// A missing argument formats as empty text (for "%@") or 0.
QString zformat(const QString &format, std::initializer_list<QVariant> args = {});

// The object's own text, as "%@" writes it: strings unchanged, numbers in decimal, booleans 1/0.
QString zdescription(const QVariant &value);
