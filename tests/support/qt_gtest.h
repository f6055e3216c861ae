/// Lets GoogleTest print Qt values in failure messages.
#pragma once

#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid())
        *os << "NULL";
    else
        *os << "QVariant(" << v.typeName() << ", \"" << v.toString().toStdString() << "\")";
}
