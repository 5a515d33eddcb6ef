<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>AboutDialog</name>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Переход</source>
        <translation>&amp;Go</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Открыть папку…</source>
        <translation>&amp;Open Folder…</translation>
    </message>
    <message>
        <source>&amp;Свернуть</source>
        <translation>&amp;Minimize</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Тёмная тема</source>
        <translation>&amp;Dark theme</translation>
    </message>
    <message>
        <source>&amp;Увеличить</source>
        <translation>Zoom &amp;in</translation>
    </message>
    <message>
        <source>У&amp;меньшить</source>
        <translation>Zoom &amp;out</translation>
    </message>
    <message>
        <source>&amp;Обычный размер</source>
        <translation>&amp;Actual size</translation>
    </message>
    <message>
        <source>&amp;Назад</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Вперёд</source>
        <translation>&amp;Forward</translation>
    </message>
    <message>
        <source>&amp;Сайт программы</source>
        <translation>Program &amp;Website</translation>
    </message>
    <message>
        <source>&amp;Благодарности</source>
        <translation>&amp;Credits</translation>
    </message>
    <message>
        <source>&amp;Внимание!</source>
        <translation>&amp;Attention!</translation>
    </message>
    <message>
        <source>&amp;История версий</source>
        <translation>Version &amp;History</translation>
    </message>
    <message>
        <source>&amp;О программе</source>
        <translation>A&amp;bout</translation>
    </message>
    <message>
        <source>&amp;Недавние</source>
        <translation>&amp;Recent</translation>
    </message>
    <message>
        <source>Открыть &amp;архив…</source>
        <translation>Open &amp;archive…</translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>ReaderPane</name>
    <message>
        <source>Текст чит-кодов</source>
        <translation>Cheat codes</translation>
    </message>
    <message>
        <source>Показать текст</source>
        <translation>Show the text</translation>
    </message>
    <message>
        <source>Показать файл как текст, как он записан («Вид» → «Коды списком»)</source>
        <translation>Show the file as a text, as it is written (“View” → “Codes as a list”)</translation>
    </message>
    <message>
        <source>Чит-коды списком</source>
        <translation>Cheat codes as a list</translation>
    </message>
</context>
<context>
    <name>SearchPane</name>
    <message>
        <source>Разделы</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>С учётом регистра</source>
        <translation>Case-sensitive</translation>
    </message>
    <message>
        <source>Часть названия игры. Поиск учитывает регистр букв: «Mario» и «mario» — разные запросы. Enter — искать, Esc — очистить.</source>
        <translation>Part of a game’s name. The search is case-sensitive: “Mario” and “mario” are different searches. Enter searches, Esc clears.</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Искать</source>
        <translation>Start search</translation>
    </message>
    <message>
        <source>Искать (Enter)</source>
        <translation>Start search (Enter)</translation>
    </message>
    <message>
        <source>Очистить поиск</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>Очистить поиск (Esc)</source>
        <translation>Clear search (Esc)</translation>
    </message>
    <message>
        <source>Список игр</source>
        <translation>Game list</translation>
    </message>
    <message>
        <source>Найти игры, в названии которых есть этот текст, заглавными или строчными буквами</source>
        <translation>Find the games whose name holds this text in capital or small letters</translation>
    </message>
    <message>
        <source>Найти игры с похожими названиями: без учёта регистра, знаков препинания и буквы ё, набранными в другой раскладке, другими буквами или с одной опечаткой</source>
        <translation>Find games with similar names: ignoring case, punctuation and the letter ё, typed with the other keyboard layout, in the other alphabet or with one typo</translation>
    </message>
    <message>
        <source>&amp;Разделы:</source>
        <translation>&amp;Section:</translation>
    </message>
    <message>
        <source>П&amp;оиск:</source>
        <translation>&amp;Name:</translation>
    </message>
</context>
<context>
    <name>TextWindow</name>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>varmelik::CheatListModel</name>
    <message>
        <source>Автор: %1</source>
        <translation>Author: %1</translation>
    </message>
    <message>
        <source>Варианты: %1</source>
        <translation>Choices: %1</translation>
    </message>
    <message>
        <source>Значение от %1 до %2</source>
        <translation>A value from %1 to %2</translation>
    </message>
    <message>
        <source>Значение от %1 до %2, шаг %3</source>
        <translation>A value from %1 to %2, in steps of %3</translation>
    </message>
    <message>
        <source>В коде есть места, которые нужно заполнить</source>
        <translation>The code has blanks to fill in</translation>
    </message>
    <message>
        <source>Чит</source>
        <translation>Cheat</translation>
    </message>
    <message>
        <source>Код</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Выключен: %1-битное значение %2 по адресу %3</source>
        <translation>Off: the %1-bit value %2 at %3</translation>
    </message>
    <message>
        <source>Записать %1-битное значение %2 по адресу %3</source>
        <translation>Set the %1-bit value at %3 to %2</translation>
    </message>
    <message>
        <source>Прибавить %2 к %1-битному значению по адресу %3</source>
        <translation>Add %2 to the %1-bit value at %3</translation>
    </message>
    <message>
        <source>Вычесть %2 из %1-битного значения по адресу %3</source>
        <translation>Subtract %2 from the %1-bit value at %3</translation>
    </message>
    <message>
        <source>Если %1-битное значение по адресу %3 равно %2, выполнить следующий чит</source>
        <translation>If the %1-bit value at %3 equals %2, run the next cheat</translation>
    </message>
    <message>
        <source>Если %1-битное значение по адресу %3 не равно %2, выполнить следующий чит</source>
        <translation>If the %1-bit value at %3 does not equal %2, run the next cheat</translation>
    </message>
    <message>
        <source>Если %1-битное значение по адресу %3 меньше %2, выполнить следующий чит</source>
        <translation>If the %1-bit value at %3 is less than %2, run the next cheat</translation>
    </message>
    <message>
        <source>Если %1-битное значение по адресу %3 больше %2, выполнить следующий чит</source>
        <translation>If the %1-bit value at %3 is greater than %2, run the next cheat</translation>
    </message>
    <message>
        <source>Начиная с бита %1</source>
        <translation>Starting at bit %1</translation>
    </message>
    <message>
        <source>Старший байт первым</source>
        <translation>Big-endian</translation>
    </message>
    <message>
        <source>Повторов: %1; шаг адреса %2, шаг значения %3</source>
        <translation>Repeated %1 times; address step %2, value step %3</translation>
    </message>
</context>
<context>
    <name>varmelik::CheatListView</name>
    <message>
        <source>&amp;Копировать код</source>
        <translation>&amp;Copy code</translation>
    </message>
    <message>
        <source>Копировать с &amp;названием</source>
        <translation>Copy with &amp;name</translation>
    </message>
    <message>
        <source>Код скопирован</source>
        <translation>Code copied</translation>
    </message>
</context>
<context>
    <name>varmelik::ErrorReport</name>
    <message>
        <source>Невозможно открыть папку %1</source>
        <translation>Cannot open folder %1</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Файл %1 — не архив zip, 7z или tar.</source>
        <translation>%1 is not a zip, 7z or tar archive.</translation>
    </message>
    <message>
        <source>Архив %1 повреждён: прочитано только то, что стоит до повреждения.</source>
        <translation>The archive %1 is damaged: only what comes before the damage was read.</translation>
    </message>
    <message>
        <source>Файл слишком большой: %1</source>
        <translation>File too large: %1</translation>
    </message>
    <message>
        <source>Файл зашифрован: %1</source>
        <translation>File is encrypted: %1</translation>
    </message>
</context>
<context>
    <name>varmelik::FavouritesMenu</name>
    <message>
        <source>Пусто</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>Файл этой игры не найден</source>
        <translation>This game&apos;s file was not found</translation>
    </message>
    <message>
        <source>Убрать из избранного?</source>
        <translation>Remove from favorites?</translation>
    </message>
    <message>
        <source>&amp;Избранное</source>
        <translation>F&amp;avorites</translation>
    </message>
    <message>
        <source>&amp;Убрать из избранного</source>
        <translation>&amp;Remove from favorites</translation>
    </message>
    <message>
        <source>&amp;Добавить в избранное</source>
        <translation>&amp;Add to favorites</translation>
    </message>
</context>
<context>
    <name>varmelik::FindBar</name>
    <message>
        <source>не найдено</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>Во всех играх</source>
        <translation>In all games</translation>
    </message>
    <message>
        <source>Найти в тексте</source>
        <translation>Find in text</translation>
    </message>
    <message>
        <source>Enter или F3 — следующее совпадение, Shift+Enter или Shift+F3 — предыдущее, Esc — закрыть</source>
        <translation>Enter or F3: next match; Shift+Enter or Shift+F3: previous; Esc: close</translation>
    </message>
    <message>
        <source>Enter — найти игры, в тексте которых есть эти слова (Ctrl+Shift+F); Esc — прервать поиск</source>
        <translation>Enter: find the games whose text holds these words (Ctrl+Shift+F); Esc: stop the search</translation>
    </message>
    <message>
        <source>&amp;Найти:</source>
        <translation>F&amp;ind:</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>varmelik::GameListModel</name>
    <message>
        <source>в избранном</source>
        <translation>in favorites</translation>
    </message>
</context>
<context>
    <name>varmelik::MainMenu</name>
    <message>
        <source>Открыть папку</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Этой папки больше нет</source>
        <translation>This folder no longer exists</translation>
    </message>
    <message>
        <source>Пусто</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>Невозможно открыть папку %1: её имя записано не в UTF-8. Перетащите папку в окно или назовите её в командной строке.</source>
        <translation>Cannot open folder %1: its name is not in UTF-8. Drop the folder on the window or name it on the command line.</translation>
    </message>
    <message>
        <source>Папка не отвечает</source>
        <translation>The folder does not answer</translation>
    </message>
    <message>
        <source>Убрать из списка?</source>
        <translation>Remove from the list?</translation>
    </message>
    <message>
        <source>&amp;Очистить список</source>
        <translation>&amp;Clear list</translation>
    </message>
    <message>
        <source>Коды &amp;списком</source>
        <translation>Codes as a &amp;list</translation>
    </message>
    <message>
        <source>Открыть архив</source>
        <translation>Open archive</translation>
    </message>
    <message>
        <source>Архивы (%1)</source>
        <translation>Archives (%1)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Невозможно открыть архив %1: его имя записано не в UTF-8. Перетащите архив в окно или назовите его в командной строке.</source>
        <translation>Cannot open archive %1: its name is not in UTF-8. Drop the archive on the window or name it on the command line.</translation>
    </message>
    <message>
        <source>Архив не отвечает</source>
        <translation>The archive does not answer</translation>
    </message>
    <message>
        <source>Этого архива больше нет</source>
        <translation>This archive no longer exists</translation>
    </message>
</context>
<context>
    <name>varmelik::MainWindow</name>
    <message>
        <source>&amp;Поверх всех окон</source>
        <translation>Always on &amp;top</translation>
    </message>
    <message>
        <source>Толь&amp;ко текст</source>
        <translation>Text o&amp;nly</translation>
    </message>
</context>
<context>
    <name>varmelik::PrintActions</name>
    <message>
        <source>&amp;Печать…</source>
        <translation>&amp;Print…</translation>
    </message>
    <message>
        <source>Предварительный просмо&amp;тр…</source>
        <translation>Print pre&amp;view…</translation>
    </message>
    <message>
        <source>Сохранить &amp;как PDF…</source>
        <translation>&amp;Save as PDF…</translation>
    </message>
    <message>
        <source>Предварительный просмотр</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>Сохранить как PDF</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>Документы PDF (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>Невозможно записать файл %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>Раздел: %1</source>
        <translation>Section: %1</translation>
    </message>
    <message>
        <source>Невозможно начать печать: принтер недоступен.</source>
        <translation>Cannot start printing: the printer is not available.</translation>
    </message>
    <message>
        <source>Страницы готовятся…</source>
        <translation>Laying out the pages…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Готово страниц: %1</source>
        <translation>Pages done: %1</translation>
    </message>
    <message>
        <source>Печать не удалась.</source>
        <translation>Printing failed.</translation>
    </message>
</context>
<context>
    <name>varmelik::ReaderPane</name>
    <message>
        <source>Показать текст</source>
        <translation>Show the text</translation>
    </message>
    <message>
        <source>Часть файла не разобрана: показать текст</source>
        <translation>Part of the file could not be read: show the text</translation>
    </message>
</context>
<context>
    <name>varmelik::SearchPane</name>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>Искать без учёта регистра (%1)</source>
        <translation>Search ignoring case (%1)</translation>
    </message>
    <message>
        <source>Искать похожие: «%1» (%2)</source>
        <translation>Search similar: “%1” (%2)</translation>
    </message>
</context>
<context>
    <name>varmelik::SectionChooser</name>
    <message>
        <source>Все разделы</source>
        <translation>All sections</translation>
    </message>
</context>
<context>
    <name>varmelik::Settings</name>
    <message>
        <source>Настройки не сохраняются: файл %1 недоступен для записи. Избранное, недавние папки и вид окна будут забыты при выходе.</source>
        <translation>Settings are not being saved: the file %1 cannot be written. Favorites, recent folders and the window&apos;s layout will be forgotten when the program closes.</translation>
    </message>
</context>
<context>
    <name>varmelik::Startup</name>
    <message>
        <source>Browses an offline database of video-game cheat codes.</source>
        <translation>Browses an offline database of video-game cheat codes.</translation>
    </message>
    <message>
        <source>FOLDER</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <source>[FOLDER]</source>
        <translation>[FOLDER]</translation>
    </message>
    <message>
        <source>only one FOLDER may be given.</source>
        <translation>only one FOLDER may be given.</translation>
    </message>
    <message>
        <source>The database folder, the folder that holds it as &quot;files&quot;, or a zip, 7z or tar archive of either (default: &quot;files&quot; in the working directory).</source>
        <translation>The database folder, the folder that holds it as &quot;files&quot;, or a zip, 7z or tar archive of either (default: &quot;files&quot; in the working directory).</translation>
    </message>
</context>
<context>
    <name>varmelik::TextSearchController</name>
    <message>
        <source>поиск прерван</source>
        <translation>search stopped</translation>
    </message>
    <message>
        <source>просмотрено: %1, найдено: %2</source>
        <translation>looked through: %1, found: %2</translation>
    </message>
    <message>
        <source>, не прочитано: %1</source>
        <translation>, unreadable: %1</translation>
    </message>
    <message numerus="yes">
        <source>найдено в %n играх</source>
        <translation>
            <numerusform>found in %n game</numerusform>
            <numerusform>found in %n games</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>varmelik::TextWindow</name>
    <message>
        <source>История версий</source>
        <translation>Version History</translation>
    </message>
    <message>
        <source>Благодарности</source>
        <translation>Credits</translation>
    </message>
</context>
</TS>
