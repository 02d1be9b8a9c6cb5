<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>SampleStore</name>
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
        <source>数据库文件无法写入（只读、被替换或被删除），数据暂存于内存，请检查数据库文件；退出程序将丢失这些数据！</source>
        <translation>数据库文件无法写入（只读、被替换或被删除），数据暂存于内存，请检查数据库文件；退出程序将丢失这些数据！</translation>
    </message>
    <message>
        <source>暂存数据已全部保存。</source>
        <translation>暂存数据已全部保存。</translation>
    </message>
    <message>
        <source>未保存的校准数据已删除。</source>
        <translation>未保存的校准数据已删除。</translation>
    </message>
    <message>
        <source>部分暂存数据被数据库拒绝，未能保存，详见日志。</source>
        <translation>部分暂存数据被数据库拒绝，未能保存，详见日志。</translation>
    </message>
</context>
</TS>
