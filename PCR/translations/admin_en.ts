<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Admin</name>
    <message>
        <source>false</source>
        <translation>No</translation>
    </message>
    <message>
        <source>true</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>用户名称：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Actions</translation>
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
        <source>选中</source>
        <translation>Tick</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>用户权限</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>用户状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>注册时间</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>失效时间</source>
        <translation>Expires</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>数据库备份</source>
        <translation>Database backup</translation>
    </message>
    <message>
        <source>公司名称</source>
        <translation>Company name</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>PCR设备添加</source>
        <translation>Add PCR instrument</translation>
    </message>
    <message>
        <source>PCR设备修改</source>
        <translation>Modify PCR instrument</translation>
    </message>
    <message>
        <source>PCR设备删除</source>
        <translation>Delete PCR instrument</translation>
    </message>
    <message>
        <source>测温仪添加</source>
        <translation>Add measuring instrument</translation>
    </message>
    <message>
        <source>测温仪修改</source>
        <translation>Modify measuring instrument</translation>
    </message>
    <message>
        <source>测温仪删除</source>
        <translation>Delete measuring instrument</translation>
    </message>
    <message>
        <source>通信设置</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>探头添加</source>
        <translation>Add probe file</translation>
    </message>
    <message>
        <source>探头删除</source>
        <translation>Delete probe file</translation>
    </message>
    <message>
        <source>循环文件添加</source>
        <translation>Add cycle file</translation>
    </message>
    <message>
        <source>循环文件删除</source>
        <translation>Delete cycle file</translation>
    </message>
    <message>
        <source>布点图添加</source>
        <translation>Add placement map</translation>
    </message>
    <message>
        <source>布点图删除</source>
        <translation>Delete placement map</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Start calibration</translation>
    </message>
    <message>
        <source>数据删除</source>
        <translation>Delete data</translation>
    </message>
    <message>
        <source>校准报告导出</source>
        <translation>Export certificate</translation>
    </message>
    <message>
        <source>原始记录导出</source>
        <translation>Export original record</translation>
    </message>
    <message>
        <source>自定义导出</source>
        <translation>Custom export</translation>
    </message>
    <message>
        <source>用户添加</source>
        <translation>Add users</translation>
    </message>
    <message>
        <source>用户删除</source>
        <translation>Delete users</translation>
    </message>
    <message>
        <source>日志导出</source>
        <translation>Log export</translation>
    </message>
    <message>
        <source>导出格式</source>
        <translation>Export format</translation>
    </message>
    <message>
        <source>请选中用户!</source>
        <translation>Please tick the users!</translation>
    </message>
    <message>
        <source>不能删除当前登录的用户!</source>
        <translation>The user who is logged in cannot be deleted!</translation>
    </message>
    <message>
        <source>不能删除最后一个有效的管理员!</source>
        <translation>The last active administrator cannot be deleted!</translation>
    </message>
    <message>
        <source>是否删除选中的用户?</source>
        <translation>Delete the ticked users?</translation>
    </message>
    <message>
        <source>删除数据库失败!</source>
        <translation>Failed to delete from the database!</translation>
    </message>
</context>
<context>
    <name>AdminAdd</name>
    <message>
        <source>添加用户</source>
        <translation>Add user</translation>
    </message>
    <message>
        <source>用户信息</source>
        <translation>User</translation>
    </message>
    <message>
        <source>用 户 名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>用户密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>问    题：</source>
        <translation>Question:</translation>
    </message>
    <message>
        <source>答    案：</source>
        <translation>Answer:</translation>
    </message>
    <message>
        <source>用户权限：</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>有 效 期：</source>
        <translation>Valid until:</translation>
    </message>
    <message>
        <source>备    注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>详细权限</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>你所在的公司为？</source>
        <translation>What is the name of your company?</translation>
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
        <source>请输入正确的参数！</source>
        <translation>Please enter valid values!</translation>
    </message>
    <message>
        <source>添加数据失败!</source>
        <translation>Failed to add the data!</translation>
    </message>
    <message>
        <source>添加数据成功!</source>
        <translation>Data added!</translation>
    </message>
</context>
<context>
    <name>AdminEdit</name>
    <message>
        <source>用户修改</source>
        <translation>Modify user</translation>
    </message>
    <message>
        <source>用户信息</source>
        <translation>User</translation>
    </message>
    <message>
        <source>用 户 名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>用户密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>问    题：</source>
        <translation>Question:</translation>
    </message>
    <message>
        <source>答    案：</source>
        <translation>Answer:</translation>
    </message>
    <message>
        <source>用户状态：</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>用户权限：</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>有 效 期：</source>
        <translation>Valid until:</translation>
    </message>
    <message>
        <source>备    注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>详细权限</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>你所在的公司为？</source>
        <translation>What is the name of your company?</translation>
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
        <source>修改问题后请输入新的答案！</source>
        <translation>Enter a new answer for the changed question!</translation>
    </message>
    <message>
        <source>请输入正确的参数！</source>
        <translation>Please enter valid values!</translation>
    </message>
    <message>
        <source>修改数据失败!</source>
        <translation>Failed to modify the data!</translation>
    </message>
    <message>
        <source>不能降低自己的用户权限！</source>
        <translation>You cannot lower your own user level!</translation>
    </message>
    <message>
        <source>不能锁定、降级最后一个有效的管理员或使其过期！</source>
        <translation>The last active administrator cannot be locked, demoted or expired!</translation>
    </message>
    <message>
        <source>数据修改成功!</source>
        <translation>Data modified!</translation>
    </message>
</context>
<context>
    <name>AuditLog</name>
    <message>
        <source>Image Files (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>审计日志</source>
        <translation>Audit log</translation>
    </message>
    <message>
        <source>起始日期：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束日期：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>操作人：</source>
        <translation>Operator:</translation>
    </message>
    <message>
        <source>操作类型：</source>
        <translation>Operation:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>操作时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>操作人</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>操作类型</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>数据导出失败！</source>
        <translation>Export failed!</translation>
    </message>
    <message>
        <source>数据导出成功！</source>
        <translation>Export done!</translation>
    </message>
    <message>
        <source>%1 已存在，是否替换？</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
</context>
<context>
    <name>Jurisdiction</name>
    <message>
        <source>详细权限</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>数据库备份</source>
        <translation>Database backup</translation>
    </message>
    <message>
        <source>公司名称</source>
        <translation>Company name</translation>
    </message>
    <message>
        <source>导出格式</source>
        <translation>Export format</translation>
    </message>
    <message>
        <source>PCR设备管理</source>
        <translation>PCR instruments</translation>
    </message>
    <message>
        <source>PCR设备添加</source>
        <translation>Add PCR instrument</translation>
    </message>
    <message>
        <source>PCR设备修改</source>
        <translation>Modify PCR instrument</translation>
    </message>
    <message>
        <source>PCR设备删除</source>
        <translation>Delete PCR instrument</translation>
    </message>
    <message>
        <source>测温仪管理</source>
        <translation>Measuring instruments</translation>
    </message>
    <message>
        <source>测温仪添加</source>
        <translation>Add measuring instrument</translation>
    </message>
    <message>
        <source>测温仪修改</source>
        <translation>Modify measuring instrument</translation>
    </message>
    <message>
        <source>测温仪删除</source>
        <translation>Delete measuring instrument</translation>
    </message>
    <message>
        <source>通信设置</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>探头管理</source>
        <translation>Probe files</translation>
    </message>
    <message>
        <source>探头添加</source>
        <translation>Add probe file</translation>
    </message>
    <message>
        <source>探头删除</source>
        <translation>Delete probe file</translation>
    </message>
    <message>
        <source>循环文件管理</source>
        <translation>Cycle files</translation>
    </message>
    <message>
        <source>循环文件添加</source>
        <translation>Add cycle file</translation>
    </message>
    <message>
        <source>循环文件删除</source>
        <translation>Delete cycle file</translation>
    </message>
    <message>
        <source>布点图管理</source>
        <translation>Placement maps</translation>
    </message>
    <message>
        <source>布点图添加</source>
        <translation>Add placement map</translation>
    </message>
    <message>
        <source>布点图删除</source>
        <translation>Delete placement map</translation>
    </message>
    <message>
        <source>校准管理</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Start calibration</translation>
    </message>
    <message>
        <source>数据删除</source>
        <translation>Delete data</translation>
    </message>
    <message>
        <source>数据导出管理</source>
        <translation>Data export</translation>
    </message>
    <message>
        <source>校准报告导出</source>
        <translation>Export certificate</translation>
    </message>
    <message>
        <source>校准记录导出</source>
        <translation>Export calibration record</translation>
    </message>
    <message>
        <source>原始记录导出</source>
        <translation>Export original record</translation>
    </message>
    <message>
        <source>用户管理与审计日志</source>
        <translation>Users and audit log</translation>
    </message>
    <message>
        <source>用户添加</source>
        <translation>Add users</translation>
    </message>
    <message>
        <source>用户删除</source>
        <translation>Delete users</translation>
    </message>
    <message>
        <source>审计日志下载</source>
        <translation>Download audit log</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SystemSet</name>
    <message>
        <source>选择目录</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Config Files (*.db3)</source>
        <translation>Database files (*.db3)</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>备份设置</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>自动备份</source>
        <translation>Automatic backup</translation>
    </message>
    <message>
        <source>备份周期：</source>
        <translation>Backup cycle:</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>天</source>
        <translation>days</translation>
    </message>
    <message>
        <source>备份路径：</source>
        <translation>Backup folder:</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>...</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>系统参数</source>
        <translation>System</translation>
    </message>
    <message>
        <source>温度单位：</source>
        <translation>Temperature unit:</translation>
    </message>
    <message>
        <source>语    言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>公司名称：</source>
        <translation>Company name:</translation>
    </message>
    <message>
        <source>数据位数：</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>导出格式：</source>
        <translation>Export format:</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Apply</translation>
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
        <source>备份周期不能为0！</source>
        <translation>The backup cycle cannot be 0!</translation>
    </message>
    <message>
        <source>备份路径不存在！</source>
        <translation>The backup folder does not exist!</translation>
    </message>
    <message>
        <source>请选择备份路径！</source>
        <translation>Please choose a backup folder!</translation>
    </message>
    <message>
        <source>备份失败：路径不存在！</source>
        <translation>Backup failed: the folder does not exist!</translation>
    </message>
    <message>
        <source>备份失败！</source>
        <translation>Backup failed!</translation>
    </message>
    <message>
        <source>备份成功！</source>
        <translation>Backup done!</translation>
    </message>
    <message>
        <source>有任务正在使用数据库，请结束后再恢复！</source>
        <translation>A task is still using the database; restore after it has ended!</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>恢复成功！</source>
        <translation>Restore done!</translation>
    </message>
    <message>
        <source>恢复失败：无法读取所选文件！</source>
        <translation>Restore failed: the chosen file cannot be read!</translation>
    </message>
    <message>
        <source>恢复失败：所选文件不是数据库文件！</source>
        <translation>Restore failed: the chosen file is not a database!</translation>
    </message>
    <message>
        <source>恢复失败：所选数据库文件已损坏或不完整！</source>
        <translation>Restore failed: the chosen database file is damaged or incomplete!</translation>
    </message>
    <message>
        <source>恢复失败：所选文件不是本系统的数据库！</source>
        <translation>Restore failed: the chosen file is not a database of this program!</translation>
    </message>
    <message>
        <source>恢复失败！</source>
        <translation>Restore failed!</translation>
    </message>
    <message>
        <source>恢复失败：数据库正被其他程序使用，数据库未改变，请稍后再试！</source>
        <translation>Restore failed: another program is using the database; the database is unchanged. Please try again later!</translation>
    </message>
    <message>
        <source>恢复成功，但数据库未能打开，请重新启动程序！</source>
        <translation>Restore done, but the database could not be opened. Please restart the program!</translation>
    </message>
    <message>
        <source>恢复失败：数据库未改变！</source>
        <translation>Restore failed: the database is unchanged!</translation>
    </message>
    <message>
        <source>恢复失败：数据库未改变，但未能打开，请重新启动程序！</source>
        <translation>Restore failed: the database is unchanged, but it could not be opened. Please restart the program!</translation>
    </message>
    <message>
        <source>设置成功！</source>
        <translation>Settings applied!</translation>
    </message>
    <message>
        <source>备份失败：备份文件已存在！</source>
        <translation>Backup failed: the backup file already exists!</translation>
    </message>
    <message>
        <source>恢复失败：所选数据库中没有能够登录的管理员！</source>
        <translation>Restore failed: no administrator can log in to the chosen database!</translation>
    </message>
</context>
</TS>
