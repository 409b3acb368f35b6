// The static plugin of the module under test, so its QML types resolve in this binary.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
