<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru_RU">
<context>
    <name>varmelik::TextSearchController</name>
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
