<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru_RU">
<context>
    <name>AboutDialog</name>
    <message>
        <source>О программе...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Автор: Varmelik:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-Артём Варламов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-Илья Меликов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата создания первой версии: 13.03.11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата последнего обновления: 15.02.15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>игр различных платформ. На данный момент в программе </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>содержатся чит-коды для более 7500 игр 13 платформ на </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>русском и английском языках, поддерживаются следующие </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>платформы: мобильные (Android, iOS, Java), серии консолей </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xbox и PlayStation, а также PC, N-Gage и Flash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>© 2011-2015 Varmelik. Все права защищены.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Назад</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreditsDialog</name>
    <message>
        <source>Благодарности</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мы благодарим следующих людей за помощь в</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>сборе чит-базы:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Назад</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>История версий</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Назад</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Varmelik Cheats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Разделы:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поиск:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Список игр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текст чит-кодов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>С учётом регистра</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Часть названия игры. Поиск учитывает регистр букв: «Mario» и «mario» — разные запросы. Enter — искать, Esc — очистить.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Искать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Искать (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Очистить поиск</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Очистить поиск (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Разделы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найти:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найти в тексте</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter или F3 — следующее совпадение, Shift+Enter или Shift+F3 — предыдущее, Esc — закрыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Во всех играх</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter — найти игры, в тексте которых есть эти слова (Ctrl+Shift+F); Esc — прервать поиск</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Найти игры, в названии которых есть этот текст, заглавными или строчными буквами</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Справка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выход</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сайт программы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Благодарности</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>История версий</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>О программе</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NoticeDialog</name>
    <message>
        <source>Внимание!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мы не гарантируем, что тот или иной чит-код будет </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>работать на всех версиях игры.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Понравилась программа? Посоветуйте друзьям! ;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нашли ошибку? Напишите нам!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Назад</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>varmelik::ErrorReport</name>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>varmelik::TextSearchController</name>
    <message>
        <source>поиск прерван</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>просмотрено: %1, найдено: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, не прочитано: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>найдено в %n играх</source>
        <translation>
            <numerusform>найдено в %n игре</numerusform>
            <numerusform>найдено в %n играх</numerusform>
            <numerusform>найдено в %n играх</numerusform>
        </translation>
    </message>
</context>
</TS>
