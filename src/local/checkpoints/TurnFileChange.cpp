#include "local/checkpoints/TurnFileChange.h"

#include "local/checkpoints/TextDiff.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

bool TurnFileChange::isText() const
{
    return TextDiff::isText(before.value_or(QByteArray())) &&
           TextDiff::isText(after.value_or(QByteArray()));
}

std::vector<DiffLine> TurnFileChange::diffLines() const
{
    if (!isText())
        return {};
    return TextDiff::lines(QString::fromUtf8(before.value_or(QByteArray())),
                           QString::fromUtf8(after.value_or(QByteArray())));
}

QString rawValue(TurnFileChange::Status status)
{
    switch (status) {
    case TurnFileChange::Status::Added:
        return u"added"_s;
    case TurnFileChange::Status::Deleted:
        return u"deleted"_s;
    case TurnFileChange::Status::Modified:
        break;
    }
    return u"modified"_s;
}

} // namespace velmorix::local
