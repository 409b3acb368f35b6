#pragma once

#include "ui/composer/ComposerContext.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmorix::ui {

class ComposerController;

// A composer context held as plain data, for composers whose owner has no state of its own to
// assemble one from (the quick input's fixed context, canned screens): set in QML field by field
// and changed by its controller's choices. Optional texts are null when absent; folders are
// {id, name, path} and models {id, name, priceTier}.
class ComposerContextStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/composer/ComposerController.h")

    Q_PROPERTY(velmorix::ui::ComposerController *controller READ controller CONSTANT)
    Q_PROPERTY(QVariantList folders READ folders WRITE setFolders NOTIFY changed)
    Q_PROPERTY(QVariant folderID READ folderID WRITE setFolderID NOTIFY changed)
    // "conversation", "cloud" or "thisMac".
    Q_PROPERTY(QString place READ place WRITE setPlace NOTIFY changed)
    // A permission mode's raw text ("plan", "ask", "autoEdit", "sandbox", "full").
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(
        QStringList availableModes READ availableModes WRITE setAvailableModes NOTIFY changed)
    Q_PROPERTY(bool canChangePlace READ canChangePlace WRITE setCanChangePlace NOTIFY changed)
    Q_PROPERTY(bool isLocalWorkAvailable READ isLocalWorkAvailable WRITE setLocalWorkAvailable
                   NOTIFY changed)
    Q_PROPERTY(QVariant localWorkHint READ localWorkHint WRITE setLocalWorkHint NOTIFY changed)
    Q_PROPERTY(QVariantList models READ models WRITE setModels NOTIFY changed)
    Q_PROPERTY(QVariant modelID READ modelID WRITE setModelID NOTIFY changed)
    // "unavailable", "hidden" or "available".
    Q_PROPERTY(QString screenState READ screenState WRITE setScreenState NOTIFY changed)
    Q_PROPERTY(bool maskingAvailable READ maskingAvailable WRITE setMaskingAvailable NOTIFY changed)
    Q_PROPERTY(bool maskingOn READ maskingOn WRITE setMaskingOn NOTIFY changed)
    Q_PROPERTY(QVariant maskingFailure READ maskingFailure WRITE setMaskingFailure NOTIFY changed)
    Q_PROPERTY(
        QVariant defaultFolderPath READ defaultFolderPath WRITE setDefaultFolderPath NOTIFY changed)
    // How many times the controller wrote a choice back.
    Q_PROPERTY(int writeCount READ writeCount NOTIFY changed)

public:
    explicit ComposerContextStore(QObject *parent = nullptr);
    ~ComposerContextStore() override;

    const ComposerContext &context() const { return m_context; }
    void setContext(const ComposerContext &context);
    ComposerController *controller() const { return m_controller; }

    QVariantList folders() const;
    void setFolders(const QVariantList &folders);
    QVariant folderID() const;
    void setFolderID(const QVariant &id);
    QString place() const;
    void setPlace(const QString &place);
    QString mode() const;
    void setMode(const QString &mode);
    QStringList availableModes() const;
    void setAvailableModes(const QStringList &modes);
    bool canChangePlace() const { return m_context.canChangePlace; }
    void setCanChangePlace(bool can);
    bool isLocalWorkAvailable() const { return m_context.isLocalWorkAvailable; }
    void setLocalWorkAvailable(bool available);
    QVariant localWorkHint() const;
    void setLocalWorkHint(const QVariant &hint);
    QVariantList models() const;
    void setModels(const QVariantList &models);
    QVariant modelID() const;
    void setModelID(const QVariant &id);
    QString screenState() const;
    void setScreenState(const QString &state);
    bool maskingAvailable() const { return m_context.masking.isAvailable; }
    void setMaskingAvailable(bool available);
    bool maskingOn() const { return m_context.masking.isOn; }
    void setMaskingOn(bool isOn);
    QVariant maskingFailure() const;
    void setMaskingFailure(const QVariant &failure);
    QVariant defaultFolderPath() const;
    void setDefaultFolderPath(const QVariant &path);
    int writeCount() const { return m_writeCount; }

Q_SIGNALS:
    void changed();

private:
    void update(ComposerContext context);

    ComposerContext m_context;
    int m_writeCount = 0;
    ComposerController *m_controller;
};

} // namespace velmorix::ui
