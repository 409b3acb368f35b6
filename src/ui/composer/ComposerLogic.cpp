#include "ui/composer/ComposerLogic.h"

#include "ui/composer/ComposerRules.h"
#include "ui/composer/DroppedFiles.h"
#include "ui/composer/ModelArtwork.h"
#include "ui/composer/ModelPickerNavigation.h"
#include "ui/composer/ModelText.h"

namespace velmorix::ui {

namespace {

std::optional<int> tierOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int tier = value.toInt(&ok);
    return ok ? std::optional(tier) : std::nullopt;
}

std::optional<QString> textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariant variantOf(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

composer::ComposerState state(const QString &text, int attachmentCount, bool isRunning,
                              bool isAwaitingAnswer)
{
    return {text, attachmentCount, isRunning, isAwaitingAnswer, false};
}

} // namespace

bool ComposerLogic::isBlank(const QString &text)
{
    return composer::isBlank(text);
}

bool ComposerLogic::hasContent(const QString &text, int attachmentCount)
{
    return composer::hasContent(text, attachmentCount);
}

bool ComposerLogic::showsStop(const QString &text, int attachmentCount, bool isRunning,
                              bool isAwaitingAnswer)
{
    return composer::showsStop(state(text, attachmentCount, isRunning, isAwaitingAnswer));
}

bool ComposerLogic::submits(const QString &text, int attachmentCount, bool isRunning,
                            bool isAwaitingAnswer)
{
    return composer::submits(state(text, attachmentCount, isRunning, isAwaitingAnswer));
}

QList<QUrl> ComposerLogic::droppedFiles(const QList<QUrl> &urls)
{
    return ui::droppedFiles(urls);
}

QString ComposerLogic::fullAccessMessage(bool isDefaultFolder)
{
    return composer::fullAccessMessage(isDefaultFolder);
}

QString ComposerLogic::artworkFor(const QString &modelID)
{
    const auto artwork = artwork::lookup(modelID);
    return artwork ? artwork::rawName(*artwork) : QString();
}

int ComposerLogic::filledMarks(const QVariant &tier)
{
    return modeltext::filledMarks(tierOf(tier));
}

QString ComposerLogic::priceDescription(const QVariant &tier)
{
    return modeltext::priceDescription(tierOf(tier)).value_or(QString());
}

QVariant ComposerLogic::initialHighlight(const QStringList &ids, const QVariant &selectedID)
{
    return variantOf(modelpicker::initialHighlight(ids, textOf(selectedID)));
}

QVariant ComposerLogic::highlightStep(const QStringList &ids, const QVariant &highlighted,
                                      int delta)
{
    return variantOf(modelpicker::step(ids, textOf(highlighted), delta));
}

} // namespace velmorix::ui
