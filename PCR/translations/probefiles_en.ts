<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_GB" sourcelanguage="zh_CN">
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
        <source>添加布点图</source>
        <translation>Add placement map</translation>
    </message>
    <message>
        <source>加热模块孔数：  长</source>
        <translation>Wells of the block:  length</translation>
    </message>
    <message>
        <source>个</source>
        <translation>wells</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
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
        <translation>Probe file name</translation>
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
    <message>
        <source>是否删除编号</source>
        <translation>Delete the probe file number </translation>
    </message>
    <message>
        <source>删除数据库失败!</source>
        <translation>Deleting from the database failed!</translation>
    </message>
</context>
<context>
    <name>StandardizerAdd</name>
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
        <source>添加成功！</source>
        <translation>Added!</translation>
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
</context>
<context>
    <name>StandardizerDisplay</name>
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
</TS>