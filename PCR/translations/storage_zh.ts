<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Calibration</name>
    <message>
        <source>数据库被占用，数据暂存于内存，将自动保存！</source>
        <translation>数据库被占用，数据暂存于内存，将自动保存！</translation>
    </message>
    <message>
        <source>磁盘空间不足，数据暂存于内存，腾出空间后自动保存！</source>
        <translation>磁盘空间不足，数据暂存于内存，腾出空间后自动保存！</translation>
    </message>
    <message>
        <source>数据保存失败，数据暂存于内存，将自动重试！</source>
        <translation>数据保存失败，数据暂存于内存，将自动重试！</translation>
    </message>
    <message>
        <source>暂存数据已全部保存。</source>
        <translation>暂存数据已全部保存。</translation>
    </message>
</context>
<context>
    <name>PCR</name>
    <message>
        <source>仍有数据未能保存，退出将丢失这些数据，确认退出程序？</source>
        <translation>仍有数据未能保存，退出将丢失这些数据，确认退出程序？</translation>
    </message>
</context>
</TS>
