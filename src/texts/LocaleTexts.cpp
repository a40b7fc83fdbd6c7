/*
 * Holds the interface wording for two languages and picks one line by index and language code.
 * Five tables of index-aligned Russian and English rows are each built on first use.
 * BuildInterfaceTexts copies each pair into a LocalItems, and LocalText later returns the row for
 * an index in the language asked for, or an empty string. Language codes are compared after
 * upper-casing, so "eng", "Eng" and "ENG" are alike.
 */
#include "texts/LocaleTexts.h"

#include <algorithm>
#include <cctype>

namespace dk {

namespace {

// Casts each byte to unsigned char before std::toupper, as a negative char value is outside what
// toupper accepts; bytes with no upper case in the current C locale stay as they are.
std::string Upper(std::string_view code) {
    std::string upper(code);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Row i of one list and row i of the other are the same text in two languages; an index past
// either list's end gives an empty string in that language.
struct TableTexts {
    std::vector<std::string> russian;
    std::vector<std::string> english;
};

// The tables keep their rows as the two languages line up (aligned by hand).
// clang-format off
const TableTexts& CaptionTable() {
    // Toolbar and column captions, dialog titles and file-dialog filters; each filter is written
    // as description and pattern pairs separated by '|'.
    static const TableTexts table{
        {"Открыть", "Назад", "Вперёд", "Вверх", "Поиск", "Нужно", "Не нужно", "Очистить",
         "Сохранить", "Печать", "Экспорт", "О программе", "Комментировать", "Имя файла",
         "Размер, Кбайт", "Создан", "Изменён", "Атрибуты", "Комментарии",
         "Экспортировать в текстовый формат", "Выберите список повреждённых файлов",
         "Все файлы(*.*)|*.*|*.TXT|*.txt", "Список файлов (*.dk)|*.dk", "Отменить", "Папок:",
         "Файлов:", "Загрузка данных...", "Сохранение данных...", "Поиск данных...",
         "Ввод комментария", "Принять", "Отмена", "Комментарий для файла",
         "Комментарий для папки", "Просмотр"},
        {"Open", "Back", "Forward", "Up", "Find", "Required", "Useless", "Clear", "Save",
         "Print", "Export", "Help", "Comment", "File Name", "Size, kB", "Created", "Changed",
         "Attributes", "Comments", "Export in text format", "Choose a list of damaged files",
         "All files (*.*)|*.*|*.TXT|*.txt", "Files (*.dk)|*.dk", "Cancel", "Folders:", "Files:",
         "Loading Data...", "Save Data...", "Data search...", "Enter comment ", "Apply", "Cancel",
         "Comment for File", "Commeny for folfer", "Preview"}};
    return table;
}

const TableTexts& HintTable() {
    // Toolbar hints, followed by the names of file attributes.
    static const TableTexts table{
        {"Открыть список файлов", "Назад", "Вперёд", "Вверх", "Поиск", "Пометить как нужный",
         "Пометить как не нужный", "Снять метки", "Сохранить файл", "Распечатать",
         "Экспорт в текстовый формат", "О программе (Ctrl+F1)", "Комментировать",
         "Только чтение", "Скрытый", "Системный", "Файл тома", "Архивный", "Временный",
         "Сжатый", "Повреждённый"},
        {"Open the list of files", "Back", "Forward", "Up", "Find", "Mark as Required",
         "Mark as Useless", "Take off labels", "Save file", "Print file",
         "Export to a text format", "About... (Ctrl+F1)", "Make comments", "Read only", "Hidden",
         "System", "Volume file", "Archival", "Temporary", "Compressed", "Damaged"}};
    return table;
}

const TableTexts& AboutTable() {
    // The about box's lines, the close button's word, and the row its support link uses.
    static const TableTexts table{
        {"О программе", "Упрощённая версия программы Dorvik",
         "предназначена для просмотра списков файлов,", "созданных в полной версии.",
         "Страница поддержки »", "Закрыть",
         "https://ru.dorvik.example/tools/dorvik.html?from=dorvik"},
        {"About", "Simplified version of Dorvik software", "is intended for viewing lists of files",
         "created in full version.", "Support page »", "Close",
         "https://en.dorvik.example/tools/dorvik.html?from=dorvik"}};
    return table;
}

const TableTexts& MessageTable() {
    // Message box texts; rows with %1 and %2 hold placeholders, which LocalText returns unfilled.
    static const TableTexts table{
        {"Ошибка", "Файл не найден", "Неудачная попытка разархивировать файл",
         "Возможно в той же папке находиться папка с совпадающим именем",
         "пожалуйста, откройте файл из другого места", "Файл пуст!",
         "Ошибка при загрузке файла! Возможно он повреждён", "Не удалось открыть страницу",
         "Отсутствуют данные для сохранения", "Заменить файл ?", "Запрос",
         "Ошибка при создании файла!", "Прогресс экспорта в текстовый файл",
         "Отсутствуют данные для печати", "Ошибка инициализации", "Файлы не выбраны",
         "Отсутствуют данные для сохранения", "Прогресс сохранения DK-файла",
         "Выберите файл или папку, к которой хотите оставить комментарий",
         "Выбрано более одного файла и/или папки!", "Сохранить изменения ?",
         "Комментарий не введён!", "Список пуст", "Страница %1 из %2",
         "Экспортировано 0 файлов в "},
        {"Error", "File not found", "Unpack file error",
         "Perhaps there is a folder with a matching name",
         "please open the file from another location", "File is empty!",
         "Error loading file! Perhaps it is corrupted", "Could not open the page",
         "No data to save", "Replace file ?", "Request", "Error in creating file!",
         "Export to text file", "No data to print", "Error init", "No selected files",
         "No data to save", "Saving DK-file",
         "Select the file or folder that you want to leave a comment",
         "Selected more than one file, and (or) folders!", "Save changes ?",
         "Commentary is not entered !", "List is empty", "Page %1 of %2",
         "Exported 0 files to "}};
    return table;
}

const TableTexts& NoteTable() {
    // Later notes: save and print failures, file-write reasons, search query problems (each
    // starting with a %1 placeholder), and catalogue and search-field words.
    static const TableTexts table{
        {"результаты не помещаются в памяти",
         "Файл списка %1 был изменён другой программой после того, как его открыли.\n"
         "Перезаписать его?",
         "Файл списка %1 был перезаписан другой программой после того, как его открыли: "
         "байтов записей, которые эта программа не читает, в нём больше нет.\n"
         "Сохранить список из того, что известно программе, очистив эти байты?",
         "Не найден файл: ", "Ошибка", "Прогресс печати",
         "строки для печати не помещаются в памяти", "Не удалось начать печать документа",
         "Экспорт не записывает поверх самого списка: ",
         "Недостаточно памяти, чтобы открыть список - ", "Объектов: %1 (%2)",
         "Выделено: %1 (%2)", "Нужно: %1 (%2)", "Не нужно: %1 (%2)", "Найдено: %1",
         "Ничего не найдено", "Перейти к папке",
         "Этих символов нет в кодировке списка %1: %2",
         "Комментарий не принят: замените или удалите эти символы.",
         "Достигнут предел: комментарий не длиннее %1 байт в кодировке %2",
         "Не удалось сохранить список!", "нет прав на запись",
         "файловая система доступна только для чтения", "на диске нет места",
         "файл больше, чем позволяет файловая система или предел размера файла",
         "превышена дисковая квота", "папка не найдена", "недостаточно памяти",
         "файл списка не удалось записать",
         "в запросе нет ни одного слова для поиска",
         "%1: такого фильтра нет (size:, modified:, ext:, folder:, file:, mark:, damaged:); "
         "имя с \":\" берут в кавычки",
         "%1: у этого фильтра нет значения",
         "%1: это не размер (байты или с K, M, G, T: 10M, >1G, <=500K, 1M..2M)",
         "%1: это не дата (ГГГГ, ГГГГ-ММ или ГГГГ-ММ-ДД: 2024-03, >2023, 2023..2024-06)",
         "%1: диапазон кончается раньше, чем начинается",
         "%1: это не список расширений (ext:pdf;jpg, текст после последней точки имени)",
         "%1: это не пометка (needed, notneeded или none)",
         "Каталог...", "Открыть все списки папки как каталог",
         "Папка со списками для каталога", "Не удалось открыть эти списки:",
         "В папке %1 нет списков (*.dk)", "Не удалось прочитать эти папки:",
         "Сохранить изменения в этих списках?\n%1",
         "Искать по мере ввода: имя, size:>1G, ext:pdf;jpg, modified:2024, mark:needed",
         "Список", "Открытие списков", "Найти в поле поиска"},
        {"the results do not fit in memory",
         "The list file %1 was changed by another program after it was opened.\n"
         "Overwrite it?",
         "The list file %1 was written over by another program after it was opened: the "
         "bytes of its records that this program does not read are no longer there.\n"
         "Save the list from what this program holds, with those bytes cleared?",
         "File not found ", "Error", "Printing", "the lines to print do not fit in memory",
         "The printer cannot start the document",
         "An export does not write over the list itself: ",
         "Not enough memory to open the list - ", "Entries: %1 (%2)", "Selected: %1 (%2)",
         "Required: %1 (%2)", "Useless: %1 (%2)", "Found: %1", "Nothing found",
         "Go to folder",
         "The list's encoding %1 cannot hold these characters: %2",
         "The comment is not accepted: replace or remove these characters.",
         "Limit reached: a comment holds at most %1 bytes in the encoding %2",
         "The list could not be saved!", "no permission to write",
         "the file system is read-only", "the disk is full",
         "the file is larger than the file system or the file-size limit allows",
         "the disk quota is exceeded", "the folder does not exist", "not enough memory",
         "the list file could not be written",
         "the query holds no word to look for",
         "%1: no such filter (size:, modified:, ext:, folder:, file:, mark:, damaged:); "
         "a name that holds \":\" goes in quotes",
         "%1: this filter takes no value",
         "%1: not a size (bytes, or with K, M, G, T: 10M, >1G, <=500K, 1M..2M)",
         "%1: not a date (YYYY, YYYY-MM or YYYY-MM-DD: 2024-03, >2023, 2023..2024-06)",
         "%1: the range ends before it starts",
         "%1: not a list of extensions (ext:pdf;jpg, the text after a name's last dot)",
         "%1: not a mark (needed, notneeded or none)",
         "Catalogue...", "Open every list below a folder as a catalogue",
         "The folder of the lists to catalogue", "These lists could not be opened:",
         "There are no lists (*.dk) in %1", "These folders could not be read:",
         "Save the changes to these lists?\n%1",
         "Find as you type: a name, size:>1G, ext:pdf;jpg, modified:2024, mark:needed",
         "List", "Opening the lists", "Find in the search field"}};
    return table;
}
// clang-format on

} // namespace

bool IsLanguage(std::string_view code, std::string_view language) {
    // Only `code` is upper-cased, so `language` must be written in capitals: IsLanguage("eng",
    // "ENG") holds, and IsLanguage("ENG", "eng") does not.
    return Upper(code) == language;
}

bool LocalItems::AddLanguage(std::string_view code, const std::vector<std::string>* list) {
    // A null list is the only refusal; any other code returns true, and a code that is neither RUS
    // nor ENG changes nothing.
    if (!list)
        return false;
    const std::string upper = Upper(code);
    if (upper == "RUS") {
        russian_ = *list;
        // The count follows whichever language was added last, not the longer list: adding 35
        // Russian rows and then 34 English rows leaves 34.
        count_ = static_cast<std::uint16_t>(list->size());
    }
    if (upper == "ENG") {
        english_ = *list;
        count_ = static_cast<std::uint16_t>(list->size());
    }
    return true;
}

std::string LocalText(const LocalItems& table, std::int32_t index, std::string_view code) {
    std::string result;
    // Indexes below zero, or at Count or beyond, give an empty string whatever the lists hold.
    if (index < 0 || index >= table.Count())
        return result;
    const std::string upper = Upper(code);
    const auto at = static_cast<std::size_t>(index);
    // Each language is also checked against its own list's size, so a shorter list answers empty
    // for its missing rows; a code other than RUS or ENG answers empty too.
    if (upper == "RUS" && at < table.Russian().size())
        result = table.Russian()[at];
    if (upper == "ENG" && at < table.English().size())
        result = table.English()[at];
    return result;
}

bool LocaleTexts::English() const {
    // True for "eng" in any letter case; any other Language counts as not English.
    return IsLanguage(Language, "ENG");
}

void BuildInterfaceTexts(LocaleTexts& texts, std::string_view language) {
    // The code is stored as given; English() upper-cases it when asked.
    texts.Language = std::string(language);
    // Built through one scratch list, Russian first, as the tables have always
    // been built: each table's count ends up as the size of its English list.
    std::vector<std::string> scratch;
    // Each LocalItems is paired with its source table, so the loop fills all five the same way.
    const std::pair<LocalItems*, const TableTexts*> tables[] = {
        {&texts.CaptionTexts, &CaptionTable()}, {&texts.HintTexts, &HintTable()},
        {&texts.AboutTexts, &AboutTable()},     {&texts.MessageTexts, &MessageTable()},
        {&texts.NoteTexts, &NoteTable()},
    };
    for (const auto& [table, source] : tables) {
        scratch = source->russian;
        // AddLanguage gets lower-case codes, which it upper-cases before comparing.
        table->AddLanguage("rus", &scratch);
        scratch.clear();
        scratch = source->english;
        table->AddLanguage("eng", &scratch);
        scratch.clear();
    }
}

} // namespace dk
