<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DatabaseTrouble</name>
    <message>
        <source>数据库被其他程序占用，未做任何修改，请稍后再试！</source>
        <translation>The database is held by another program; nothing was changed. Please try again later!</translation>
    </message>
</context>
<context>
    <name>PageReads</name>
    <message>
        <source>数据库被其他程序占用，未能读取数据，数据库空闲后将自动重新读取。</source>
        <translation>The database is held by another program and could not be read; it will be read again as soon as it is free.</translation>
    </message>
    <message>
        <source>未能读取数据！</source>
        <translation>The data could not be read!</translation>
    </message>
</context>
</TS>
