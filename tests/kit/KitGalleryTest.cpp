#include "tests/support/GalleryRenderer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::kit {
namespace {

// Each kit component in its states, at a fixed size, drawn still so the pictures are stable.
const std::vector<GalleryScreen> &screens()
{
    static const std::vector<GalleryScreen> list = {
        {"controls", {640, 300}, R"(
            Column { spacing: 14
                Row { spacing: 8
                    IconButton { systemImage: "gearshape"; help: "Настройки" }
                    IconButton { systemImage: "trash"; help: "Удалить"; down: true }
                    IconButton { systemImage: "plus"; help: "Добавить"; enabled: false }
                    Badge { text: "Черновик" }
                    Badge { text: "Новый"; tone: "accent" }
                    Badge { text: "Готово"; tone: "success" }
                    Badge { text: "Ждёт"; tone: "warning" }
                    Badge { text: "Ошибка"; tone: "danger" }
                }
                Row { spacing: 10
                    Repeater { model: ["neutral", "accent", "success", "warning", "danger"]
                        ToneDot { required property string modelData; tone: modelData } }
                    LetterAvatar { name: "  проект"; size: 32 }
                    LetterAvatar { name: "ßeta"; size: 32 }
                    LetterAvatar { name: "   "; size: 32 }
                    LetterAvatar { name: "github"; size: 24 }
                    LetterAvatar { name: "\u00A0заметки"; size: 32 }
                }
                SegmentedTabs { selection: "b"
                    tabs: [{ id: "a", title: "Обзор" },
                           { id: "b", title: "Запуски", badge: 0 },
                           { id: "c", title: "Журнал", badge: 12 },
                           { id: "d", title: "Отключено", isDisabled: true }] }
                SegmentedTabs { selection: "x"
                    tabs: [{ id: "a", title: "Код" }, { id: "b", title: "Просмотр", badge: -3 }] }
                Row { spacing: 10
                    SearchField { width: 260; prompt: "Поиск агентов" }
                    SearchField { width: 260; prompt: "Поиск"; text: "отчёт" }
                }
            })"},
        {"rows", {560, 420}, R"(
            Column { spacing: 12; width: 512
                GroupLabel { title: "Навыки" }
                RowGroup { width: parent.width
                    ListRow { title: "Сводка встречи"; subtitle: "Собирает решения и задачи"
                              action: function() {}
                              leading: LetterAvatar { name: "Сводка"; size: 28 }
                              trailing: Badge { text: "Вкл."; tone: "success" } }
                    ListRow { title: "Очень длинное название строки, которое не помещается в одну строку и обрезается"
                              subtitle: "Длинное описание, которое занимает не больше двух строк и обрезается многоточием в конце второй строки, даже если текста гораздо больше"
                              trailing: IconButton { systemImage: "ellipsis"; help: "Ещё" } }
                    ListRow { title: "Без подзаголовка"; subtitle: "" }
                }
                ListCard { width: parent.width
                    Text { text: "Свободное содержимое карточки"; font: Theme.typeface.body
                           color: Theme.palette.textPrimary } }
                ListCard { width: parent.width; padding: 0
                    Text { text: "Без отступа"; font: Theme.typeface.body
                           color: Theme.palette.textPrimary } }
            })"},
        {"forms", {560, 520}, R"(
            Column { spacing: 16; width: 420
                FormField { width: parent.width; label: "Название"; hint: "Так агент будет виден в списке"
                    TextInput { prompt: "Например, Помощник" } }
                FormField { width: parent.width; label: "Ключ"; hint: "Подсказка"; error: "Ключ не подошёл"
                    TextInput { prompt: "Ключ API"; text: "секрет"; isSecure: true } }
                FormField { width: parent.width; label: "Инструкция"
                    TextArea { prompt: "Что должен делать агент"; minHeight: 80 } }
                ToggleRow { width: parent.width; title: "Запускать по расписанию"
                            detail: "Агент запустится сам в указанное время"; isOn: true }
                ToggleRow { width: parent.width; title: "Уведомлять" }
            })"},
        {"sheet", {560, 420}, R"(
            SheetScaffold { width: 520; height: 372
                title: "Новая интеграция"; subtitle: "Подключите сервис к рабочему пространству"
                FormField { label: "Адрес"; TextInput { prompt: "https://" } }
                footer: [ SecondaryButton { text: "Отмена" }, PrimaryButton { text: "Подключить" } ]
            })"},
        {"page", {720, 360}, R"(
            SectionPage { width: 672; height: 312
                title: "Агенты"; subtitle: "Помощники, которые работают по расписанию и по запросу"
                backAction: function() {}
                actions: [ IconButton { systemImage: "plus"; help: "Создать" },
                           PrimaryButton { text: "Создать агента" } ]
                SectionScroll { anchors.fill: parent
                    RowGroup { ListRow { title: "Первый" } ListRow { title: "Второй" } } }
            })"},
        {"empty", {560, 320}, R"(
            SectionPage { width: 512; height: 272; title: "Знания"
                EmptyState { anchors.fill: parent; systemImage: "books.vertical"
                    title: "Пока нет баз знаний"
                    message: "Добавьте документы, чтобы ассистент мог отвечать по ним"
                    actionTitle: "Создать базу"; action: function() {} } })"},
        {"loading", {560, 320}, R"(
            SectionPage { width: 512; height: 272; title: "Проекты"
                LoadingState { anchors.fill: parent } })"},
        {"error", {560, 320}, R"(
            SectionPage { width: 512; height: 272; title: "Проекты"
                ErrorState { anchors.fill: parent
                    message: "Не удалось загрузить проекты. Проверьте подключение к сети и попробуйте ещё раз."
                    retry: function() {} } })"},
        {"sidebar", {300, 620}, R"(
            Rectangle { width: 264; height: 572; color: Theme.palette.sidebarBackground
                SidebarColumn { anchors.fill: parent
                    header: [ SidebarActionRow { title: "Новый чат"; systemImage: "square.and.pencil"
                                                 shortcut: "Ctrl+N" },
                              SidebarSearchField { prompt: "Поиск"; label: "Поиск чатов" } ]
                    model: 6
                    delegate: Column {
                        required property int index
                        width: 244
                        SidebarGroupLabel { visible: index === 0; width: parent.width
                                            title: "Сегодня"; count: 12345 }
                        SidebarItem { width: parent.width; title: "Чат номер " + (index + 1)
                                      subtitle: index === 1 ? "Вчера, 14:05" : ""
                                      systemImage: index === 2 ? "" : "bubble.left"
                                      isSelected: index === 0
                                      trailing: SidebarCount { value: index * 3 } }
                        SidebarDisclosureItem { visible: index === 3; width: parent.width
                                                title: "Проект"; systemImage: "folder"
                                                isExpanded: true }
                        SidebarNestedNote { visible: index === 3; width: parent.width
                                            text: "В проекте пока нет чатов"
                                            actionTitle: "Создать"; action: function() {} }
                        SidebarNote { visible: index === 5; width: parent.width
                                      text: "Остальные чаты в архиве"; actionTitle: "Открыть"
                                      action: function() {} }
                    }
                    pinned: [
                        SidebarPinnedSection { title: "Агенты"
                            SidebarItem { title: "Аналитик"; systemImage: "chart.bar" }
                            SidebarItem { title: "Секретарь"; systemImage: "calendar" } },
                        SidebarPinnedSection { title: "Устройства"
                            SidebarItem { title: "Ноутбук"; systemImage: "laptopcomputer" } } ]
                }
            })"},
    };
    return list;
}

TEST(KitGallery, EveryComponentInLightDarkAndGlass)
{
    const GalleryRenderer renderer({u"Velmorix.Kit"_s}, QDir(QStringLiteral(VELMORIX_GALLERY_DIR)));
    for (const GalleryScreen &screen : screens())
        renderer.render(screen);
}

} // namespace
} // namespace velmorix::kit
