<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CyclicFile</name>
    <message>
        <source>步骤文件</source>
        <translation>Cycle files</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>配置文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>步骤个数</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>配置时间</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>请先选择设备</source>
        <translation>Please select a device first</translation>
    </message>
</context>
<context>
    <name>CyclicFileAdd</name>
    <message>
        <source>步骤文件添加</source>
        <translation>New cycle file</translation>
    </message>
    <message>
        <source>编号：</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>设定点温度：</source>
        <translation>Set-point temperature:</translation>
    </message>
    <message>
        <source>持续时间：</source>
        <translation>Hold time:</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>步骤</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>设定点温度</source>
        <translation>Set point</translation>
    </message>
    <message>
        <source>设定温度持续时间</source>
        <translation>Hold time (min)</translation>
    </message>
    <message>
        <source>请先输入内容！</source>
        <translation>Please enter the values first!</translation>
    </message>
    <message>
        <source>请先选择内容！</source>
        <translation>Please select a step first!</translation>
    </message>
    <message>
        <source>请先选择通道！</source>
        <translation>Please select a step first!</translation>
    </message>
    <message>
        <source>编号不能为空！</source>
        <translation>The number must not be empty!</translation>
    </message>
    <message>
        <source>名称不能为空！</source>
        <translation>The name must not be empty!</translation>
    </message>
    <message>
        <source>通道不能为空！</source>
        <translation>Add at least one step!</translation>
    </message>
    <message>
        <source>是否清空表格中的所有步骤?</source>
        <translation>Clear every step in the table?</translation>
    </message>
</context>
<context>
    <name>CyclicFileDisplay</name>
    <message>
        <source>步骤文件显示</source>
        <translation>Cycle file</translation>
    </message>
    <message>
        <source>编号：</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>个数：</source>
        <translation>Steps:</translation>
    </message>
    <message>
        <source>时间：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>步骤</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>设定点温度</source>
        <translation>Set point</translation>
    </message>
    <message>
        <source>设定温度持续时间</source>
        <translation>Hold time (min)</translation>
    </message>
</context>
<context>
    <name>Electrometer</name>
    <message>
        <source>测温仪器管理</source>
        <translation>Measuring instruments</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>Device information</translation>
    </message>
    <message>
        <source>编号：</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>校准状态：</source>
        <translation>Calibration state:</translation>
    </message>
    <message>
        <source>设备名称：</source>
        <translation>Device name:</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Device model:</translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>制造单位：</source>
        <translation>Manufacturer:</translation>
    </message>
    <message>
        <source>有效期：</source>
        <translation>Valid until:</translation>
    </message>
    <message>
        <source>不确定度：</source>
        <translation>Uncertainty:</translation>
    </message>
    <message>
        <source>证书号：</source>
        <translation>Certificate number:</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Device model</translation>
    </message>
    <message>
        <source>制造单位</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>设备序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>校准状态</source>
        <translation>Calibration state</translation>
    </message>
    <message>
        <source>证书编号</source>
        <translation>Certificate number</translation>
    </message>
    <message>
        <source>校准周期</source>
        <translation>Calibration cycle</translation>
    </message>
    <message>
        <source>不确定度</source>
        <translation>Uncertainty</translation>
    </message>
    <message>
        <source>通讯方式</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Ip地址/端口号</source>
        <translation>IP address/Serial port</translation>
    </message>
    <message>
        <source>端口号/波特率</source>
        <translation>Port/Baud rate</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>请先选择设备</source>
        <translation>Please select a device first</translation>
    </message>
    <message>
        <source>设备连接失败！</source>
        <translation>Failed to connect to the device!</translation>
    </message>
    <message>
        <source>测试成功！</source>
        <translation>Test succeeded!</translation>
    </message>
    <message>
        <source>获取序列号失败！</source>
        <translation>Failed to read the serial number!</translation>
    </message>
    <message>
        <source>有效期不是有效的日期！</source>
        <translation>The validity is not a valid date!</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>选取布点图：</source>
        <translation>Choose a placement map:</translation>
    </message>
    <message>
        <source>布点图名称：</source>
        <translation>Map name:</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>布点图名称</source>
        <translation>Placement map name</translation>
    </message>
    <message>
        <source>是否删除布点图：</source>
        <translation>Delete the placement map: </translation>
    </message>
    <message>
        <source>数据删除失败！</source>
        <translation>Deleting the data failed!</translation>
    </message>
</context>
<context>
    <name>LayoutAdd</name>
    <message>
        <source>布点图</source>
        <translation>Placement map</translation>
    </message>
    <message>
        <source>添加布点图</source>
        <translation>Add placement map</translation>
    </message>
    <message>
        <source>加热模块孔数：  长</source>
        <translation>Block wells: length</translation>
    </message>
    <message>
        <source>个</source>
        <translation>wells</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>width</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>布点图名称：</source>
        <translation>Map name:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>孔数必须是1到%1之间的整数！</source>
        <translation>The well counts must be whole numbers from 1 to %1!</translation>
    </message>
    <message>
        <source>名称不能为空!</source>
        <translation>The name must not be empty!</translation>
    </message>
    <message>
        <source>请先创建布点图!</source>
        <translation>Please draw the placement map first!</translation>
    </message>
    <message>
        <source>保存失败!</source>
        <translation>Saving failed!</translation>
    </message>
    <message>
        <source>保存成功!</source>
        <translation>Saved!</translation>
    </message>
</context>
<context>
    <name>PCRDevice</name>
    <message>
        <source>PCR仪设备管理</source>
        <translation>PCR instruments</translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation>Device information</translation>
    </message>
    <message>
        <source>编号：</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>设备名称：</source>
        <translation>Device name:</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Device model:</translation>
    </message>
    <message>
        <source>校准状态：</source>
        <translation>Calibration state:</translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>制造单位：</source>
        <translation>Manufacturer:</translation>
    </message>
    <message>
        <source>校准方式：</source>
        <translation>Calibration mode:</translation>
    </message>
    <message>
        <source>校准日期：</source>
        <translation>Calibration date:</translation>
    </message>
    <message>
        <source>复校日期：</source>
        <translation>Re-calibration:</translation>
    </message>
    <message>
        <source>校准周期：</source>
        <translation>Calibration cycle:</translation>
    </message>
    <message>
        <source>月</source>
        <translation>months</translation>
    </message>
    <message>
        <source>证书号：</source>
        <translation>Certificate number:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>未校</source>
        <translation>Not calibrated</translation>
    </message>
    <message>
        <source>已校</source>
        <translation>Calibrated</translation>
    </message>
    <message>
        <source>过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>校准状态</source>
        <translation>Calibration state</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Device model</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>制造单位</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>校准方式</source>
        <translation>Calibration mode</translation>
    </message>
    <message>
        <source>校准日期</source>
        <translation>Calibration date</translation>
    </message>
    <message>
        <source>校准周期</source>
        <translation>Calibration cycle</translation>
    </message>
    <message>
        <source>证书编号</source>
        <translation>Certificate number</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>请先选择设备!</source>
        <translation>Please select a device first!</translation>
    </message>
</context>
<context>
    <name>Register</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>编号不能包含“--”！</source>
        <translation>The number must not contain “--”!</translation>
    </message>
    <message>
        <source>是否删除编号</source>
        <translation>Delete number </translation>
    </message>
    <message>
        <source>删除数据库失败!</source>
        <translation>Failed to delete from the database!</translation>
    </message>
    <message>
        <source>添加数据失败！</source>
        <translation>Failed to add the data!</translation>
    </message>
    <message>
        <source>请先输入参数！</source>
        <translation>Please enter the parameters first!</translation>
    </message>
    <message>
        <source>修改数据失败!</source>
        <translation>Failed to modify the data!</translation>
    </message>
    <message>
        <source>添加成功！</source>
        <translation>Added!</translation>
    </message>
</context>
<context>
    <name>Standardizer</name>
    <message>
        <source>探头管理</source>
        <translation>Probe files</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>配置文件名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>通道个数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>配置时间</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>请先选择设备!</source>
        <translation>Please select a probe file first!</translation>
    </message>
</context>
<context>
    <name>StandardizerAdd</name>
    <message>
        <source>Config Files (*.ini)</source>
        <translation>Probe coefficient files (*.ini)</translation>
    </message>
    <message>
        <source>探头添加</source>
        <translation>Add probe file</translation>
    </message>
    <message>
        <source>编号：</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>通道个数：</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>数据导入</source>
        <translation>Import file</translation>
    </message>
    <message>
        <source>设备导入</source>
        <translation>Read from device</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>编号不能为空！</source>
        <translation>The number must not be empty!</translation>
    </message>
    <message>
        <source>编号重复,添加失败！</source>
        <translation>The number exists already, not added!</translation>
    </message>
    <message>
        <source>名称不能为空！</source>
        <translation>The name must not be empty!</translation>
    </message>
    <message>
        <source>名称重复,添加失败！</source>
        <translation>The name exists already, not added!</translation>
    </message>
    <message>
        <source>通道不能为空！</source>
        <translation>The table has no channels!</translation>
    </message>
    <message>
        <source>通道%1的系数不是数字！</source>
        <translation>A coefficient of channel %1 is not a number!</translation>
    </message>
    <message>
        <source>添加数据失败！</source>
        <translation>Adding the data failed!</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>设备连接失败！</source>
        <translation>Could not connect to the device!</translation>
    </message>
    <message>
        <source>获取序列号失败！</source>
        <translation>Could not read the coefficients!</translation>
    </message>
    <message>
        <source>获取成功！</source>
        <translation>Coefficients read!</translation>
    </message>
    <message>
        <source>是否清空表格中所有通道的系数?</source>
        <translation>Clear the coefficients of every channel in the table?</translation>
    </message>
    <message>
        <source>文件中%1有%2项，表格有%3个通道：每个通道须正好一项。</source>
        <translation>%1 in the file has %2 items and the table %3 channels: each channel needs exactly one item.</translation>
    </message>
    <message>
        <source>通道%1的%2不是数字！请输入数字，例如 -4、3987.5 或 -1.2e-07。</source>
        <translation>%2 of channel %1 is not a number! Enter a number such as -4, 3987.5 or -1.2e-07.</translation>
    </message>
</context>
<context>
    <name>StandardizerDisplay</name>
    <message>
        <source>Config Files (*.ini)</source>
        <translation>Probe coefficient files (*.ini)</translation>
    </message>
    <message>
        <source>探头详情</source>
        <translation>Probe file details</translation>
    </message>
    <message>
        <source>编号：</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>个数：</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>时间：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>The export failed!</translation>
    </message>
</context>
<context>
    <name>ThermistorScan</name>
    <message>
        <source>通讯</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>设备名：</source>
        <translation>Device name:</translation>
    </message>
    <message>
        <source>空：</source>
        <translation>Unused:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>设备连接失败！</source>
        <translation>Connecting to the device failed!</translation>
    </message>
    <message>
        <source>测试成功！</source>
        <translation>Test succeeded!</translation>
    </message>
    <message>
        <source>获取序列号失败！</source>
        <translation>Reading the serial number failed!</translation>
    </message>
    <message>
        <source>本机没有蓝牙适配器！</source>
        <translation>This computer has no Bluetooth adapter!</translation>
    </message>
</context>
</TS>
