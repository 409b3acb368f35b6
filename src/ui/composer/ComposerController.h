#pragma once

#include "ui/composer/ComposerContext.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace velmorix::ui {

// The composer's view of its owner's context: what the strip, the menus and the button row
// show, recomputed from the context on every reload, and the user's choices, each written back
// as one whole context. The owner tells it with reload() when its context changed.
class ComposerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A composer controller is made by the owner of the composer's context.")

    Q_PROPERTY(bool showsStrip READ showsStrip NOTIFY changed)
    // "fixed", "unavailable", "hidden", "empty" or "choice".
    Q_PROPERTY(QString folderState READ folderState NOTIFY changed)
    // The folder slot's face: the fixed label's, or the folder menu's; `folderTint` is a palette
    // name.
    Q_PROPERTY(QString folderSymbol READ folderSymbol NOTIFY changed)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY changed)
    Q_PROPERTY(QString folderTint READ folderTint NOTIFY changed)
    Q_PROPERTY(QString folderHelp READ folderHelp NOTIFY changed)
    // Why no folder can be chosen, in the unavailable state.
    Q_PROPERTY(QString folderHint READ folderHint NOTIFY changed)
    // {kind: "folder"|"divider"|"noFolder"|"otherFolder", text, checked, folderID}
    Q_PROPERTY(QVariantList folderMenuItems READ folderMenuItems NOTIFY changed)
    Q_PROPERTY(bool showsModeMenu READ showsModeMenu NOTIFY changed)
    Q_PROPERTY(bool isDefaultFolderInEffect READ isDefaultFolderInEffect NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString modeSymbol READ modeSymbol NOTIFY changed)
    Q_PROPERTY(QString modeTitle READ modeTitle NOTIFY changed)
    Q_PROPERTY(QString modeTint READ modeTint NOTIFY changed)
    Q_PROPERTY(QString modeHelp READ modeHelp NOTIFY changed)
    // {mode, text, systemImage, checked}
    Q_PROPERTY(QVariantList modeMenuItems READ modeMenuItems NOTIFY changed)
    // {id, name, priceTier (a number or null)}
    Q_PROPERTY(QVariantList models READ models NOTIFY changed)
    Q_PROPERTY(bool hasModel READ hasModel NOTIFY changed)
    Q_PROPERTY(QString shownModelID READ shownModelID NOTIFY changed)
    Q_PROPERTY(QString shownModelName READ shownModelName NOTIFY changed)
    Q_PROPERTY(bool maskingAvailable READ maskingAvailable NOTIFY changed)
    Q_PROPERTY(bool maskingOn READ maskingOn NOTIFY changed)
    Q_PROPERTY(bool hasMaskingFailure READ hasMaskingFailure NOTIFY changed)
    Q_PROPERTY(QString maskingFailure READ maskingFailure NOTIFY changed)
    // "unavailable", "hidden" or "available".
    Q_PROPERTY(QString screenState READ screenState NOTIFY changed)
    // The chosen folder while the work happens on this computer.
    Q_PROPERTY(bool hasActiveFolder READ hasActiveFolder NOTIFY changed)
    Q_PROPERTY(QString activeFolderPath READ activeFolderPath NOTIFY changed)

public:
    using Reader = std::function<ComposerContext()>;
    using Writer = std::function<void(const ComposerContext &)>;

    ComposerController(Reader read, Writer write, QObject *parent = nullptr);

    // Reads the owner's context again and tells the views when it changed.
    void reload();
    const ComposerContext &context() const { return m_context; }

    bool showsStrip() const;
    QString folderState() const;
    QString folderSymbol() const;
    QString folderTitle() const;
    QString folderTint() const;
    QString folderHelp() const;
    QString folderHint() const;
    QVariantList folderMenuItems() const;
    bool showsModeMenu() const;
    bool isDefaultFolderInEffect() const;
    QString mode() const;
    QString modeSymbol() const;
    QString modeTitle() const;
    QString modeTint() const;
    QString modeHelp() const;
    QVariantList modeMenuItems() const;
    QVariantList models() const;
    bool hasModel() const;
    QString shownModelID() const;
    QString shownModelName() const;
    bool maskingAvailable() const { return m_context.masking.isAvailable; }
    bool maskingOn() const { return m_context.masking.isOn; }
    bool hasMaskingFailure() const { return m_context.masking.failure.has_value(); }
    QString maskingFailure() const { return m_context.masking.failure.value_or(QString()); }
    QString screenState() const;
    bool hasActiveFolder() const;
    QString activeFolderPath() const;

    // The folder menu's choices: a listed folder (the place becomes this computer), or none (the
    // place becomes the conversation, the folder is kept).
    Q_INVOKABLE void chooseFolder(const QString &folderID);
    Q_INVOKABLE void clearFolder();
    // Writes the mode, except full access from another mode: then nothing is written and true
    // comes back, and the view asks first and calls confirmFullAccess().
    Q_INVOKABLE bool chooseMode(const QString &mode);
    Q_INVOKABLE void confirmFullAccess();
    Q_INVOKABLE void chooseModel(const QString &modelID);
    Q_INVOKABLE void setMaskingOn(bool isOn);

Q_SIGNALS:
    void changed();

private:
    void write(const ComposerContext &context);

    Reader m_read;
    Writer m_write;
    ComposerContext m_context;
};

} // namespace velmorix::ui
