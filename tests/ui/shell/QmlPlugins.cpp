// The static plugins of the modules under test, so their QML types resolve in this binary.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_AppModelPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ConversationPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_VoicePlugin)
