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
<context>
    <name>StoredChoices</name>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>内校</source>
        <translation>In-house</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>锁定</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>主管</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>油槽</source>
        <translation>Bath</translation>
    </message>
    <message>
        <source>油槽-R</source>
        <translation>Bath-R</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>（模拟）</source>
        <translation> (simulated)</translation>
    </message>
</context>
</TS>
