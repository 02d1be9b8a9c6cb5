<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DatabaseTrouble</name>
    <message>
        <source>数据库被其他程序占用，未做任何修改，请稍后再试！</source>
        <translation>数据库被其他程序占用，未做任何修改，请稍后再试！</translation>
    </message>
</context>
<context>
    <name>PageReads</name>
    <message>
        <source>数据库被其他程序占用，未能读取数据，数据库空闲后将自动重新读取。</source>
        <translation>数据库被其他程序占用，未能读取数据，数据库空闲后将自动重新读取。</translation>
    </message>
    <message>
        <source>未能读取数据！</source>
        <translation>未能读取数据！</translation>
    </message>
</context>
</TS>
