<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PCRDevice</name>
    <message>
        <source>编号不能包含“--”！</source>
        <translation>The number must not contain “--”!</translation>
    </message>
</context>
<context>
    <name>Electrometer</name>
    <message>
        <source>编号不能包含“--”！</source>
        <translation>The number must not contain “--”!</translation>
    </message>
    <message>
        <source>有效期不是有效的日期！</source>
        <translation>The validity is not a valid date!</translation>
    </message>
</context>
<context>
    <name>CyclicFile</name>
    <message>
        <source>编号不能包含“--”！</source>
        <translation>The number must not contain “--”!</translation>
    </message>
</context>
<context>
    <name>Standardizer</name>
    <message>
        <source>编号不能包含“--”！</source>
        <translation>The number must not contain “--”!</translation>
    </message>
</context>
<context>
    <name>Calibration</name>
    <message>
        <source>升降温速率校准未能开始。是否只保存均匀度校准数据?
选择“重试”可再次开始升降温速率校准。</source>
        <translation>The heating and cooling rate calibration could not start. Save the uniformity data only?
Choose “Retry” to start the rate calibration again.</translation>
    </message>
</context>
</TS>
