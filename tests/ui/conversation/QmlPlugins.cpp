// The static plugins of the modules the conversation's views and cards are shown with.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ConversationPlugin)
