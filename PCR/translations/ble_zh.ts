<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ThermistorScan</name>
    <message>
        <source>本机没有蓝牙适配器！</source>
        <translation>本机没有蓝牙适配器！</translation>
    </message>
</context>
</TS>
