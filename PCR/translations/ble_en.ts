<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ThermistorScan</name>
    <message>
        <source>本机没有蓝牙适配器！</source>
        <translation>This computer has no Bluetooth adapter!</translation>
    </message>
</context>
</TS>
