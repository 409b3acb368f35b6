// The static plugins of the modules the card tests show, so their QML types resolve here.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ConversationPlugin)
