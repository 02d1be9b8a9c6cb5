<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Calibration</name>
    <message>
        <source>数据库被占用，数据暂存于内存，将自动保存！</source>
        <translation>The database is locked by another program; the samples are kept in memory and will be stored automatically.</translation>
    </message>
    <message>
        <source>磁盘空间不足，数据暂存于内存，腾出空间后自动保存！</source>
        <translation>The disk is full; the samples are kept in memory and will be stored once there is space again.</translation>
    </message>
    <message>
        <source>数据保存失败，数据暂存于内存，将自动重试！</source>
        <translation>The samples cannot be stored; they are kept in memory and storing will be retried automatically.</translation>
    </message>
    <message>
        <source>暂存数据已全部保存。</source>
        <translation>All kept samples have been stored.</translation>
    </message>
</context>
<context>
    <name>PCR</name>
    <message>
        <source>仍有数据未能保存，退出将丢失这些数据，确认退出程序？</source>
        <translation>Some samples could not be stored yet and will be lost. Exit the program anyway?</translation>
    </message>
</context>
</TS>
